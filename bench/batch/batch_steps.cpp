#include "bench/batch/batch_steps.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "app/jad_compose.h"
#include "app/jad_files.h"
#include "app/jad_maker.h"
#include "app/process_messages.h"
#include "app/scratch_folder.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/FileServices.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  const size_t N = V.size();
  return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

}  // namespace

void PrintMakeJadSteps(const std::vector<std::string>& List, int Rounds, bool Fresh) {
  TZipCask Cask(nullptr);
  ConfigureZipCask(Cask);
  TScratchFolder& Scratch = ProcessScratchFolder();
  struct TStep {
    const char* Name;
    std::vector<double> Rounds;
  };
  std::vector<TStep> Steps = {
      {"does the JAD exist", {}},
      {"empty the scratch folder", {}},
      {"OpenArchiveFile (probe, end, directory, data offset)", {}},
      {"ExtractByMask *.MF (create, write, date, fsync)", {}},
      {"CloseArchiveFile", {}},
      {"let window messages run (4 times)", {}},
      {"find the manifest", {}},
      {"CopyFile to the JAD", {}},
      {"load the JAD", {}},
      {"GetJarSize and compose", {}},
      {"save the JAD", {}},
      {"delete the manifest", {}},
  };
  std::string Buffer, Manifest;
  int Jars = 0;
  for (int R = 0; R < Rounds; ++R) {
    if (Fresh)
      for (const std::string& Jar : List) DeleteFile(JadPathFor(Jar));
    std::vector<double> Sum(Steps.size(), 0.0);
    Jars = 0;
    for (const std::string& Jar : List) {
      const std::string Jad = JadPathFor(Jar);
      const std::function<void()> Fns[] = {
          [&] { (void)FileExists(Jad); },
          [&] { Scratch.Clear(); },
          [&] {
            Cask.FileName = Jar;
            Cask.BaseDir = Scratch.Path();
            Cask.OpenArchiveFile();
          },
          [&] { Cask.ExtractByMask("*.MF", 63, ""); },
          [&] { Cask.CloseArchiveFile(); },
          [&] {
            for (int I = 0; I < 4; ++I) ProcessMessages();
          },
          [&] { Manifest = Scratch.Find("MANIFEST.MF"); },
          [&] {
            if (Manifest.empty() || !CopyFile(Manifest, Jad, false)) throw std::runtime_error("no manifest: " + Jar);
          },
          [&] { Buffer = LoadJadText(ReadFileBytes(Jad)); },
          [&] { Buffer = ComposeJad(Buffer, GetJarSize(Jar), JarFileName(Jar)); },
          [&] { WriteFileBytes(Jad, Buffer); },
          [&] { DeleteFile(Manifest); },
      };
      for (size_t S = 0; S < Steps.size(); ++S) {
        const Clock::time_point Start = Clock::now();
        Fns[S]();
        Sum[S] += std::chrono::duration<double>(Clock::now() - Start).count();
      }
      ++Jars;
    }
    for (size_t S = 0; S < Steps.size(); ++S) Steps[S].Rounds.push_back(Sum[S]);
  }
  double Total = 0;
  std::printf("MakeJad's steps, %s JADs, median of %d rounds, microseconds per JAR:\n", Fresh ? "new" : "replaced",
              Rounds);
  for (const TStep& S : Steps) {
    const double PerJar = Median(S.Rounds) / Jars * 1e6;
    Total += PerJar;
    std::printf("  %-56s %7.2f\n", S.Name, PerJar);
  }
  std::printf("  %-56s %7.2f\n", "total", Total);
}
