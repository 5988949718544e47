#include "support/TempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

std::string ErrText(const std::string& What, const std::string& Path) {
  return What + " \"" + Path + "\": " + std::strerror(errno);
}

void MakeParents(const std::string& Path) {
  for (size_t I = 1; I < Path.size(); ++I) {
    if (Path[I] != '/') continue;
    std::string Part = Path.substr(0, I);
    if (::mkdir(Part.c_str(), 0777) != 0 && errno != EEXIST) throw std::runtime_error(ErrText("mkdir", Part));
  }
}

}  // namespace

TTempDir::TTempDir() {
  const char* Base = std::getenv("TMPDIR");
  std::string Root = (Base && *Base) ? Base : "/tmp";
  while (Root.size() > 1 && Root.back() == '/') Root.pop_back();
  std::string Templ = Root + "/quillet-test-XXXXXX";
  std::vector<char> Buf(Templ.begin(), Templ.end());
  Buf.push_back('\0');
  if (!::mkdtemp(Buf.data())) throw std::runtime_error(ErrText("mkdtemp", Templ));
  Path_ = Buf.data();
  if (Path_[0] != '/') {
    char* Cwd = ::getcwd(nullptr, 0);
    if (Cwd) {
      Path_ = std::string(Cwd) + "/" + Path_;
      std::free(Cwd);
    }
  }
}

TTempDir::~TTempDir() { RemoveTree(Path_); }

std::string TTempDir::File(const std::string& Relative) const { return Path_ + "/" + Relative; }

std::string TTempDir::Write(const std::string& Relative, const std::string& Content) const {
  std::string Full = File(Relative);
  MakeParents(Full);
  WriteWholeFile(Full, Content);
  return Full;
}

std::string TTempDir::Read(const std::string& Relative) const { return ReadWholeFile(File(Relative)); }

std::string TTempDir::MakeDir(const std::string& Relative) const {
  std::string Full = File(Relative);
  MakeParents(Full + "/");
  return Full;
}

void WriteWholeFile(const std::string& Path, const std::string& Content) {
  int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (Fd < 0) throw std::runtime_error(ErrText("open", Path));
  size_t Done = 0;
  while (Done < Content.size()) {
    ssize_t N = ::write(Fd, Content.data() + Done, Content.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      std::string E = ErrText("write", Path);
      ::close(Fd);
      throw std::runtime_error(E);
    }
    Done += static_cast<size_t>(N);
  }
  if (::close(Fd) != 0) throw std::runtime_error(ErrText("close", Path));
}

std::string ReadWholeFile(const std::string& Path) {
  int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) throw std::runtime_error(ErrText("open", Path));
  std::string R;
  char Buf[65536];
  for (;;) {
    ssize_t N = ::read(Fd, Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      std::string E = ErrText("read", Path);
      ::close(Fd);
      throw std::runtime_error(E);
    }
    if (N == 0) break;
    R.append(Buf, static_cast<size_t>(N));
  }
  ::close(Fd);
  return R;
}

bool RemoveTree(const std::string& Path) {
  struct stat St;
  if (Path.empty() || ::lstat(Path.c_str(), &St) != 0) return errno == ENOENT;
  if (!S_ISDIR(St.st_mode)) return ::unlink(Path.c_str()) == 0 || errno == ENOENT;
  if ((St.st_mode & S_IRWXU) != S_IRWXU) ::chmod(Path.c_str(), (St.st_mode & 07777) | S_IRWXU);
  if (DIR* D = ::opendir(Path.c_str())) {
    std::vector<std::string> Names;
    while (struct dirent* E = ::readdir(D)) {
      if (std::strcmp(E->d_name, ".") != 0 && std::strcmp(E->d_name, "..") != 0) Names.emplace_back(E->d_name);
    }
    ::closedir(D);
    for (const auto& N : Names) RemoveTree(Path + "/" + N);
  }
  return ::rmdir(Path.c_str()) == 0 || errno == ENOENT;
}

std::vector<std::string> Names(const std::string& Folder) {
  std::vector<std::string> Out;
  std::error_code Error;
  for (std::filesystem::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error))
    Out.push_back(It->path().filename().string());
  std::sort(Out.begin(), Out.end());
  return Out;
}
