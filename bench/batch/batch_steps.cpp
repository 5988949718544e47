#include "bench/batch/batch_steps.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "app/jad/jad_compose.h"
#include "app/jad/jad_files.h"
#include "app/jad/jad_maker.h"
#include "app/jad/jad_step.h"
#include "app/jad/zip_cask_settings.h"
#include "app/scratch/scratch_folder.h"
#include "app/window/qt/process_messages.h"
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
      {"OpenArchiveMode read-only (end, directory, data offset)", {}},
      {"fstat of the open JAR, declared manifest sizes", {}},
      {"ExtractByMask *.MF (create, write, date, fsync)", {}},
      {"let window messages run (3 times)", {}},
      {"find the manifest", {}},
      {"read the manifest, load", {}},
      {"CloseArchiveFile", {}},
      {"compose", {}},
      {"write the JAD (new file, write, close, rename)", {}},
      {"empty the scratch folder again", {}},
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
      int64_t JarBytes = 0;
      const std::function<void()> Fns[] = {
          [&] { (void)LookAtJadPath(Jad); },
          [&] { Scratch.Clear(); },
          [&] {
            Cask.FileName = Jar;
            Cask.BaseDir = Scratch.Path();
            Cask.OpenArchiveMode(fmOpenRead | fmShareDenyNone);
          },
          [&] {
            struct stat St;
            ::fstat(dynamic_cast<TFileStream*>(Cask.ArchiveStream())->Handle(), &St);
            JarBytes = St.st_size;
            TZCArchiveItem Item;
            for (bool F = Cask.FindFirstItem("*.MF", Item, "", 63); F; F = Cask.FindNextItem(Item)) {
            }
          },
          [&] { Cask.ExtractByMask("*.MF", 63, ""); },
          [&] {
            for (int I = 0; I < 3; ++I) ProcessMessages();
          },
          [&] { Manifest = Scratch.Find("MANIFEST.MF"); },
          [&] {
            if (Manifest.empty()) throw std::runtime_error("no manifest: " + Jar);
            Buffer = LoadJadText(ReadFileBytes(Manifest, kMaxManifestBytes));
          },
          [&] { Cask.CloseArchiveFile(); },
          [&] { Buffer = ComposeJad(Buffer, JarBytes, JarFileName(Jar)); },
          [&] {
            if (WriteJadFile(Jad, Buffer).Result != TJadWriteResult::jwWritten) throw std::runtime_error("not written");
          },
          [&] { Scratch.Clear(); },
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
