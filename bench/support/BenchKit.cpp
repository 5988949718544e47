#include "bench/support/BenchKit.h"

#include <fcntl.h>
#include <ftw.h>
#include <linux/magic.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  size_t N = Values.size();
  return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

std::vector<double> TimeRuns(int Repeats, const std::function<void()>& Fn) {
  std::vector<double> Out;
  for (int I = 0; I < Repeats; ++I) {
    double T0 = Now();
    Fn();
    Out.push_back(Now() - T0);
  }
  return Out;
}

namespace {

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& Changes) {
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) Env.emplace_back(*E);
  for (const std::string& Change : Changes) {
    std::string Name = Change.substr(0, Change.find('='));
    Env.erase(std::remove_if(Env.begin(), Env.end(),
                             [&](const std::string& E) { return E.compare(0, Name.size() + 1, Name + "=") == 0; }),
              Env.end());
    if (Change.find('=') != std::string::npos) Env.push_back(Change);
  }
  return Env;
}

std::vector<char*> CStrings(std::vector<std::string>& Strings) {
  std::vector<char*> Out;
  for (std::string& S : Strings) Out.push_back(S.data());
  Out.push_back(nullptr);
  return Out;
}

int RemoveEntry(const char* Path, const struct stat*, int, struct FTW*) { return ::remove(Path); }

}  // namespace

TChild Run(const std::vector<std::string>& Argv, const std::string& OutputPath, const std::vector<std::string>& Env,
           bool KeepErrors) {
  std::vector<std::string> Args = Argv;
  std::vector<std::string> EnvStrings = ChildEnvironment(Env);
  std::vector<char*> CArgs = CStrings(Args), CEnv = CStrings(EnvStrings);

  int Pipe[2] = {-1, -1};
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  if (OutputPath.empty()) {
    if (::pipe2(Pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&Actions, 1, OutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  if (!KeepErrors) posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);

  TChild Child;
  double T0 = Now();
  pid_t Pid = -1;
  int Error = ::posix_spawnp(&Pid, CArgs[0], &Actions, nullptr, CArgs.data(), CEnv.data());
  posix_spawn_file_actions_destroy(&Actions);
  if (Pipe[1] >= 0) ::close(Pipe[1]);
  if (Error != 0) {
    if (Pipe[0] >= 0) ::close(Pipe[0]);
    throw std::runtime_error("cannot start " + Argv[0] + ": " + std::strerror(Error));
  }
  if (Pipe[0] >= 0) {
    char Buffer[65536];
    ssize_t N;
    while ((N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0 || (N < 0 && errno == EINTR))
      if (N > 0) Child.Output.append(Buffer, static_cast<size_t>(N));
    ::close(Pipe[0]);
  }
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  Child.Seconds = Now() - T0;
  Child.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Child;
}

TChild RunChecked(const std::vector<std::string>& Argv, const std::string& OutputPath,
                  const std::vector<std::string>& Env) {
  TChild Child = Run(Argv, OutputPath, Env, true);
  if (Child.Status != 0) throw std::runtime_error(Argv[0] + " failed with status " + std::to_string(Child.Status));
  return Child;
}

TScratch::TScratch(const std::string& Tag) {
  std::vector<std::string> Roots = {"/dev/shm"};
  if (const char* T = std::getenv("TMPDIR")) Roots.emplace_back(T);
  Roots.emplace_back("/tmp");
  for (const std::string& Root : Roots) {
    std::string Template = Root + "/quillet-bench-" + Tag + "-XXXXXX";
    if (::access(Root.c_str(), W_OK) == 0 && ::mkdtemp(Template.data())) {
      Path_ = Template;
      return;
    }
  }
  throw std::runtime_error("no writable scratch folder");
}

TScratch::~TScratch() { ::nftw(Path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

bool TScratch::OnMemoryFileSystem() const { return FileSystemOf(Path_) == "tmpfs"; }

void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Out) throw std::runtime_error("cannot write " + Path);
}

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw std::runtime_error("cannot read " + Path);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

int64_t FileLength(const std::string& Path) {
  struct stat St;
  return ::stat(Path.c_str(), &St) == 0 ? static_cast<int64_t>(St.st_size) : -1;
}

void RemoveFile(const std::string& Path) { ::unlink(Path.c_str()); }

std::string FileSystemOf(const std::string& Path) {
  struct statfs S;
  if (::statfs(Path.c_str(), &S) != 0) return "?";
  switch (S.f_type) {
    case TMPFS_MAGIC: return "tmpfs";
    case EXT4_SUPER_MAGIC: return "ext4";
    case 0x58465342: return "xfs";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    case OVERLAYFS_SUPER_MAGIC: return "overlay";
  }
  char Hex[32];
  std::snprintf(Hex, sizeof Hex, "0x%lx", static_cast<unsigned long>(S.f_type));
  return Hex;
}

std::string Python(const std::string& Script, const std::vector<std::string>& Args) {
  std::vector<std::string> Argv = {"python3", "-c", Script};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  TChild Child = Run(Argv, "", {}, true);
  if (Child.Status != 0) throw std::runtime_error("python3 script failed");
  return Child.Output;
}

uint64_t TRandom::Next() {
  State_ ^= State_ << 13;
  State_ ^= State_ >> 7;
  State_ ^= State_ << 17;
  return State_;
}

std::string RandomBytes(TRandom& Random, size_t Count) {
  std::string Out(Count, '\0');
  for (size_t I = 0; I < Count; I += 8) {
    uint64_t V = Random.Next();
    std::memcpy(Out.data() + I, &V, std::min<size_t>(8, Count - I));
  }
  return Out;
}

std::string MixedBytes(TRandom& Random, size_t Count) {
  static const char* const Words[] = {
      "midlet", "canvas", "display", "command", "record", "store", "image", "sprite", "layer", "tiled",
      "player", "score", "level", "menu", "option", "sound", "volume", "screen", "width", "height",
      "the", "of", "and", "to", "in", "is", "for", "on", "with", "as", "by", "at", "from", "new",
      "public", "static", "final", "void", "int", "return", "class", "extends", "import", "java"};
  constexpr size_t kWords = sizeof Words / sizeof Words[0];
  std::string Out;
  Out.reserve(Count + 70000);
  while (Out.size() < Count) {
    uint32_t Kind = Random.Below(10);
    size_t Block = 4096 + Random.Below(60000);
    size_t End = Out.size() + Block;
    if (Kind < 4) {  // text: lines of words and numbers
      while (Out.size() < End) {
        int N = 3 + static_cast<int>(Random.Below(10));
        for (int W = 0; W < N; ++W) {
          uint32_t R = Random.Below(100);
          if (R < 8) Out += std::to_string(Random.Below(100000));
          else Out += Words[(R * R + Random.Below(7)) % kWords];
          Out += W + 1 < N ? ' ' : '\n';
        }
      }
    } else if (Kind < 7) {  // a table of small, slowly changing integers
      int32_t V = static_cast<int32_t>(Random.Below(1000));
      while (Out.size() < End) {
        V += static_cast<int32_t>(Random.Below(9)) - 4;
        Out.append(reinterpret_cast<const char*>(&V), 4);
      }
    } else if (Kind < 8) {  // floats on a smooth curve
      float X = 0;
      while (Out.size() < End) {
        float Y = std::sin(X) * 100.0f;
        X += 0.01f;
        Out.append(reinterpret_cast<const char*>(&Y), 4);
      }
    } else {  // packed data: images, sounds
      Out += RandomBytes(Random, Block);
    }
  }
  Out.resize(Count);
  return Out;
}

int Repeats(int Default) {
  const char* R = std::getenv("BENCH_REPEATS");
  int N = R ? std::atoi(R) : 0;
  return N > 0 ? N : Default;
}

void PrintHeader() {
  std::printf("| Measure | Subject | Median | Unit | Against | Ratio | Goal |\n");
  std::printf("|---|---|---:|---|---|---:|---|\n");
}

void PrintRow(const TRow& Row) {
  char Median[32], Ratio[32] = "", Goal[48] = "";
  std::snprintf(Median, sizeof Median, Row.Median >= 100 ? "%.0f" : Row.Median >= 10 ? "%.1f" : "%.2f", Row.Median);
  if (Row.Ratio > 0) std::snprintf(Ratio, sizeof Ratio, "%.2f", Row.Ratio);
  if (Row.Goal > 0 && Row.Ratio > 0) {
    bool Met = Row.Strict ? Row.Ratio > Row.Goal : Row.Ratio >= Row.Goal;
    std::snprintf(Goal, sizeof Goal, "%s %.2g: %s", Row.Strict ? ">" : "≥", Row.Goal, Met ? "met" : "MISSED");
  }
  std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", Row.Measure.c_str(), Row.Subject.c_str(), Median,
              Row.Unit.c_str(), Row.Against.c_str(), Ratio, Goal);
  std::fflush(stdout);
}

double MiBPerSecond(int64_t Bytes, double Seconds) {
  return Seconds > 0 ? static_cast<double>(Bytes) / 1048576.0 / Seconds : 0;
}

}  // namespace bench
