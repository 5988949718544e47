// Bytes read from a JAR made by the JDK's jar tool: for the open (OpenArchiveFile and
// CloseArchiveFile) and for a whole JAD's share of the archive work (open, ExtractByMask
// "*.MF", close), as /proc/self/io counts them (rchar: every byte that read and pread
// handed to the process). The goal: at most 16 KiB beyond the central directory, and for
// the JAD beyond the directory and the manifest's packed bytes. Each JAR is also read
// behind a 1,000-byte stub (cat stub jar > x.jar), which must give the same figures.
//
//   build-bench/bench/read_bench   (BENCH_REPEATS=25 by default)
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "bench/support/BenchKit.h"
#include "platform/FileServices.h"

using namespace bench;

namespace {

constexpr int64_t kGoalBeyond = 16 * 1024;

int64_t ReadChars() {
  std::ifstream Io("/proc/self/io");
  std::string Key;
  int64_t Value = 0;
  while (Io >> Key >> Value)
    if (Key == "rchar:") return Value;
  throw std::runtime_error("no rchar in /proc/self/io");
}

// Bytes read by Fn, less what reading the counter itself costs.
int64_t BytesReadBy(const std::function<void()>& Fn) {
  const int64_t A = ReadChars(), B = ReadChars();
  Fn();
  const int64_t C = ReadChars();
  return (C - B) - (B - A);
}

// Classes (code and strings), images (already packed) and texts, jarred by the jar tool:
// every item, META-INF/ included, deflated with a data descriptor.
// Digests: a manifest with a section per class, as signing tools write it (tens of KiB).
std::string MakeJar(TScratch& Work, const std::string& Name, int Classes, int Images, bool Digests) {
  TRandom Random(4242 + Classes);
  const std::string Src = Work / (Name + ".src");
  ForceDirectories(Src + "/keeper/world");
  ForceDirectories(Src + "/res");
  for (int I = 0; I < Classes; ++I)
    WriteFile(Src + (I % 3 ? "/keeper/C" : "/keeper/world/W") + std::to_string(I) + ".class",
              MixedBytes(Random, 2000 + Random.Below(7000)));
  for (int I = 0; I < Images; ++I)
    WriteFile(Src + "/res/img" + std::to_string(I) + ".png", RandomBytes(Random, 3000 + Random.Below(9000)));
  WriteFile(Src + "/icon.png", RandomBytes(Random, 1500));
  std::string Manifest =
      "Manifest-Version: 1.0\nMIDlet-1: Lighthouse Keeper, /icon.png, keeper.Main\n"
      "MIDlet-Name: Lighthouse Keeper\nMIDlet-Vendor: Brannock Games\nMIDlet-Version: 1.2.3\n"
      "MicroEdition-Configuration: CLDC-1.1\nMicroEdition-Profile: MIDP-2.0\n";
  for (int I = 0; Digests && I < Classes; ++I) {
    Manifest += "\nName: keeper/C" + std::to_string(I) + ".class\nSHA-256-Digest: ";
    for (int K = 0; K < 44; ++K) Manifest += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[Random.Below(64)];
    Manifest += "\n";
  }
  WriteFile(Work / (Name + ".mf"), Manifest);
  const std::string Jar = Work / (Name + ".jar");
  RunChecked({"jar", "--create", "--file", Jar, "--manifest", Work / (Name + ".mf"), "-C", Src, "."});
  return Jar;
}

struct TFigures {
  int64_t Open = 0, Jad = 0;  // bytes read
  std::string JadError;       // the extraction's error, when it fails
  int64_t Directory = 0, ManifestPacked = 0;
  int64_t DataOffset = 0;
  double OpenMs = 0;
};

TFigures Measure(const std::string& Jar, const std::string& Out, int Repeats) {
  TZipCask Cask(nullptr);
  Cask.Name = "ZipCask1";
  Cask.Options().StorePath = spNoPath;
  Cask.Options().CreateDirs = false;
  Cask.Options().FlushBuffers = true;
  Cask.FileName = Jar;
  Cask.BaseDir = Out;
  TFigures F;
  auto Open = [&] {
    Cask.OpenArchiveFile();
    Cask.CloseArchiveFile();
  };
  auto Jad = [&] {
    Cask.OpenArchiveFile();
    try {
      Cask.ExtractByMask("*.MF", 63, "");
    } catch (const std::exception& Error) {
      F.JadError = Error.what();
    }
    Cask.CloseArchiveFile();
  };
  Jad();  // the time zone file and the output folder, once
  F.Open = BytesReadBy(Open);
  F.Jad = BytesReadBy(Jad);
  Cask.OpenArchiveFile();
  const TZCDirManager& D = *Cask.DirManager();
  F.Directory = D.EndRecord.DirectorySize;
  F.DataOffset = D.DataOffset;
  for (int32_t I = 0; I < D.Items.Count(); ++I)
    if (D.Items.ItemRef(I).ItemName == "META-INF/MANIFEST.MF") F.ManifestPacked = D.Items.ItemRef(I).PackedSize();
  Cask.CloseArchiveFile();
  F.OpenMs = Median(TimeRuns(Repeats, Open)) * 1000;
  return F;
}

void Row(const std::string& Measure, const std::string& Subject, double Value, const std::string& Unit,
         const std::string& Goal = "") {
  std::printf("| %s | %s | %.0f | %s |  |  | %s |\n", Measure.c_str(), Subject.c_str(), Value, Unit.c_str(),
              Goal.c_str());
}

std::string GoalText(int64_t Beyond) {
  return std::string("≤ 16384: ") + (Beyond <= kGoalBeyond ? "met" : "MISSED");
}

void Report(const std::string& Measure, const TFigures& F) {
  Row(Measure, "central directory", static_cast<double>(F.Directory), "bytes");
  Row(Measure, "data offset found", static_cast<double>(F.DataOffset), "bytes");
  Row(Measure, "open + close, bytes read", static_cast<double>(F.Open), "bytes");
  Row(Measure, "open + close, beyond the directory", static_cast<double>(F.Open - F.Directory), "bytes",
      GoalText(F.Open - F.Directory));
  if (!F.JadError.empty()) {
    std::printf("| %s | JAD (open, *.MF, close) | fails | %s |  |  |  |\n", Measure.c_str(), F.JadError.c_str());
    std::printf("| %s | open + close, time | %.1f | µs |  |  |  |\n", Measure.c_str(), F.OpenMs * 1000);
    return;
  }
  Row(Measure, "JAD (open, *.MF, close), bytes read", static_cast<double>(F.Jad), "bytes");
  const int64_t JadBeyond = F.Jad - F.Directory - F.ManifestPacked;
  Row(Measure, "JAD, beyond the directory and the manifest's " + std::to_string(F.ManifestPacked) + " packed bytes",
      static_cast<double>(JadBeyond), "bytes", GoalText(JadBeyond));
  std::printf("| %s | open + close, time | %.1f | µs |  |  |  |\n", Measure.c_str(), F.OpenMs * 1000);
  std::fflush(stdout);
}

}  // namespace

int main() {
  InitCaseTables();
  const int Repeats = bench::Repeats(25);
  TScratch Work("read_bench");
  ForceDirectories(Work / "out");
  struct TJar {
    std::string Label, Name;
    int Classes, Images;
    bool Digests;
  } Jars[] = {{"300 KB", "Keeper", 64, 14, false},
              {"2.4 MB", "Atlas", 400, 120, false},
              {"2.4 MB, manifest with 400 digests", "Signed", 400, 120, true}};
  for (const TJar& J : Jars) {
    const std::string Jar = MakeJar(Work, J.Name, J.Classes, J.Images, J.Digests);
    const std::string Stubbed = Work / (J.Name + "-stub.jar");
    WriteFile(Stubbed, std::string(1000, 'x') + ReadFile(Jar));
    const std::string Label = "5. bytes read, jar-tool JAR " + J.Label;
    Report(Label, Measure(Jar, Work / "out", Repeats));
    Report(Label + " behind 1,000 bytes", Measure(Stubbed, Work / "out", Repeats));
  }
  return 0;
}
