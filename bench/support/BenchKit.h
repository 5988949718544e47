#pragma once
// What the benchmark drivers share: a clock, medians, child processes, a scratch folder
// on a memory file system, and the rows of the results table.
//
// Every driver runs its subject and its peers in turns within one run (the machine is
// shared and noisy), takes the median of each, and prints one table row per figure:
//   | measure | subject | median | unit | against | ratio | goal |
// The ratio is always the subject's speed over the other's (time of the other divided
// by time of the subject), so above 1 means the subject is faster.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

double Now();  // seconds on the monotonic clock
double Median(std::vector<double> Values);

// Runs Fn Repeats times and answers each run's seconds.
std::vector<double> TimeRuns(int Repeats, const std::function<void()>& Fn);

struct TChild {
  int Status = -1;     // exit status, or -1 when it did not exit normally
  double Seconds = 0;  // from spawn to exit
  std::string Output;  // what it wrote to standard output (when not redirected)
};
// Runs Argv with its standard output into OutputPath ("" to capture it), standard error
// to /dev/null unless KeepErrors. Env entries "NAME=VALUE" replace or add variables;
// "NAME" alone removes one.
TChild Run(const std::vector<std::string>& Argv, const std::string& OutputPath = "",
           const std::vector<std::string>& Env = {}, bool KeepErrors = false);
// As Run, but raises when the child fails.
TChild RunChecked(const std::vector<std::string>& Argv, const std::string& OutputPath = "",
                  const std::vector<std::string>& Env = {});

// A fresh folder under /dev/shm when it is writable, else under $TMPDIR or /tmp; removed
// with everything in it when the object goes.
class TScratch {
public:
  explicit TScratch(const std::string& Tag);
  ~TScratch();
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  const std::string& Path() const { return Path_; }
  std::string operator/(const std::string& Name) const { return Path_ + "/" + Name; }
  bool OnMemoryFileSystem() const;

private:
  std::string Path_;
};

void WriteFile(const std::string& Path, const std::string& Bytes);
std::string ReadFile(const std::string& Path);
int64_t FileLength(const std::string& Path);
void RemoveFile(const std::string& Path);
// The file system type of Path as statfs tells it ("tmpfs", "ext4", ...).
std::string FileSystemOf(const std::string& Path);

// Runs a python3 script (text) with arguments; answers its standard output.
std::string Python(const std::string& Script, const std::vector<std::string>& Args);

// Deterministic bytes: a small xorshift generator.
class TRandom {
public:
  explicit TRandom(uint64_t Key) : State_(Key ? Key : 1) {}
  uint64_t Next();
  uint32_t Below(uint32_t N) { return static_cast<uint32_t>(Next() % N); }

private:
  uint64_t State_;
};
std::string RandomBytes(TRandom& Random, size_t Count);
// Text and binary mixed as in an application's resources: lines of words and numbers,
// tables of small integers, float arrays and a share of incompressible bytes.
std::string MixedBytes(TRandom& Random, size_t Count);

// Repeats from $BENCH_REPEATS, else Default.
int Repeats(int Default);

// The results table.
void PrintHeader();
struct TRow {
  std::string Measure, Subject;
  double Median = 0;
  std::string Unit;  // "MiB/s", "ms"
  std::string Against;
  double Ratio = 0;      // 0: no ratio
  double Goal = 0;       // 0: no goal; else the ratio must reach it
  bool Strict = false;   // the ratio must exceed Goal, not only reach it
};
void PrintRow(const TRow& Row);
double MiBPerSecond(int64_t Bytes, double Seconds);

}  // namespace bench
