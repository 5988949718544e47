// One JAD from a typical 300 KB JAR written by the JDK's jar tool (the manifest and every
// class deflated with a data descriptor): MakeJad in the process and the whole
// `quillet X.jar` process in console mode, each against a python3 zipfile script doing the
// same, in the same run. MakeJad's steps are also timed one by one, and the process is
// split into its start-up (the program run without a JAR), MakeJad, and the 100 ms that
// command-line mode waits before it ends.
//
//   build-bench/bench/jad_bench [PATH/TO/quillet]   (BENCH_REPEATS=25 by default)
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/jad/jad_compose.h"
#include "app/jad/jad_files.h"
#include "app/jad/jad_maker.h"
#include "app/jad/jad_step.h"
#include "app/jad/zip_cask_settings.h"
#include "app/scratch/scratch_folder.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "bench/support/BenchKit.h"
#include "platform/FileServices.h"
#include "platform/Stream.h"

using namespace bench;

namespace {

const char* const kManifest =
    "Manifest-Version: 1.0\n"
    "MIDlet-1: Lighthouse Keeper, /icon.png, keeper.Main\n"
    "MIDlet-Name: Lighthouse Keeper\n"
    "MIDlet-Vendor: Brannock Games\n"
    "MIDlet-Version: 1.2.3\n"
    "MIDlet-Description: Keep the light burning through the storm\n"
    "MicroEdition-Configuration: CLDC-1.1\n"
    "MicroEdition-Profile: MIDP-2.0\n"
    "MIDlet-Permissions: javax.microedition.io.Connector.http\n";

// A python3 zipfile script that makes the same JAD: the manifest's bytes up to a NUL,
// line breaks made CR LF, then the size and URL lines by the same rules.
const char* const kPythonJad = R"(
import os, re, sys, time, zipfile
BREAKS = re.compile(rb'\r\n|\r|\n')
def add(text, line):
    return text + line + b'\r\n' if text.endswith(b'\r\n') else text + b'\r\n' + line
def make(jar):
    with zipfile.ZipFile(jar) as z:
        names = [i.filename for i in z.infolist() if i.filename.upper().endswith('.MF')]
        data = z.read('META-INF/MANIFEST.MF' if 'META-INF/MANIFEST.MF' in names else names[-1])
    text = BREAKS.sub(b'\r\n', data.split(b'\0', 1)[0])
    if text.startswith(b'\xef\xbb\xbf'):
        text = text[3:]
    size = b'MIDlet-Jar-Size: %d' % os.path.getsize(jar)
    if text in (b'', b'\r\n'):
        text = size + text
    elif text.endswith(b'\r\n\r\n'):
        text = text[:-2] + size + b'\r\n'
    else:
        text = add(text, size)
    text = add(text, b'MIDlet-Jar-URL: ' + os.path.basename(jar).encode())
    if not text.endswith(b'\r\n'):
        text += b'\r\n'
    with open(jar[:-4] + '.jad', 'wb') as f:
        f.write(text)
jar, runs = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(runs):
    t = time.perf_counter()
    make(jar)
    times.append(time.perf_counter() - t)
times.sort()
print(times[len(times) // 2])
)";

// Classes (code and strings: deflate halves them), images (already packed) and texts,
// about 300 KB in all once jarred.
std::string MakeJar(TScratch& Work) {
  TRandom Random(4242);
  const std::string Src = Work / "src";
  ForceDirectories(Src + "/keeper/world");
  ForceDirectories(Src + "/res");
  for (int I = 0; I < 64; ++I)
    WriteFile(Src + (I % 3 ? "/keeper/C" : "/keeper/world/W") + std::to_string(I) + ".class",
              MixedBytes(Random, 2000 + Random.Below(7000)));
  for (int I = 0; I < 14; ++I) WriteFile(Src + "/res/img" + std::to_string(I) + ".png", RandomBytes(Random, 3000 + Random.Below(9000)));
  WriteFile(Src + "/icon.png", RandomBytes(Random, 1500));
  WriteFile(Src + "/res/strings.txt", MixedBytes(Random, 6000));
  WriteFile(Work / "manifest.txt", kManifest);
  const std::string Jar = Work / "Keeper.jar";
  RunChecked({"jar", "--create", "--file", Jar, "--manifest", Work / "manifest.txt", "-C", Src, "."});
  return Jar;
}


double MedianOf(int Repeats, const std::function<void()>& Fn) { return Median(TimeRuns(Repeats, Fn)); }

// MakeJad's steps, replayed one at a time with the same calls.
void Steps(const std::string& Jar, int Repeats) {
  TZipCask Cask(nullptr);
  ConfigureZipCask(Cask);
  TScratchFolder& Scratch = ProcessScratchFolder();
  const std::string Jad = JadPathFor(Jar);
  struct TStep {
    const char* Name;
    std::function<void()> Fn;
    std::vector<double> Times;
  };
  std::string Buffer;
  std::vector<TStep> Steps = {
      {"empty the scratch folder", [&] { Scratch.Clear(); }, {}},
      {"OpenArchiveMode read-only (directory, data offset)",
       [&] {
         Cask.FileName = Jar;
         Cask.BaseDir = Scratch.Path();
         Cask.OpenArchiveMode(fmOpenRead | fmShareDenyNone);
       },
       {}},
      {"ExtractByMask *.MF (flush on)", [&] { Cask.ExtractByMask("*.MF", 63, ""); }, {}},
      {"find, read, compose (size from the open JAR)",
       [&] {
         const std::string Manifest = Scratch.Find("MANIFEST.MF");
         if (Manifest.empty()) throw std::runtime_error("no manifest");
         Buffer = ComposeJad(LoadJadText(ReadFileBytes(Manifest, kMaxManifestBytes)), Cask.ArchiveStream()->Size(),
                             JarFileName(Jar));
       },
       {}},
      {"CloseArchiveFile", [&] { Cask.CloseArchiveFile(); }, {}},
      {"write the JAD (new file, rename)",
       [&] {
         if (WriteJadFile(Jad, Buffer).Result != TJadWriteResult::jwWritten) throw std::runtime_error("not written");
       },
       {}},
  };
  for (int R = 0; R < Repeats; ++R)
    for (TStep& S : Steps) {
      double T0 = Now();
      S.Fn();
      S.Times.push_back(Now() - T0);
    }
  for (const TStep& S : Steps)
    PrintRow({"3. one JAD, steps", S.Name, Median(S.Times) * 1000, "ms", "", 0});
}

}  // namespace

int main(int argc, char** argv) {
  try {
    InitCaseTables();
    const std::string Program = argc > 1 ? argv[1] : ProgramPath().substr(0, ProgramPath().rfind("/bench/")) + "/quillet";
    if (!FileExists(Program)) throw std::runtime_error("no program at " + Program);
    TScratch Work("jad");
    const std::string Jar = MakeJar(Work);
    const std::string Jad = JadPathFor(Jar);
    int Repeats = bench::Repeats(25);
    std::fprintf(stderr, "jad_bench: %s, %lld bytes, in %s (%s); scratch folder %s; %d runs\n", Jar.c_str(),
                 static_cast<long long>(FileLength(Jar)), Work.Path().c_str(), FileSystemOf(Work.Path()).c_str(),
                 ProcessScratchFolder().Path().c_str(), Repeats);

    // In the process: MakeJad as the window runs it, and the script's own function.
    TZipCask ZipCask1(nullptr);
    ConfigureZipCask(ZipCask1);
    std::string Memo1, Status;
    auto OneJad = [&] {
      if (MakeJad(ZipCask1, Memo1, Jar, true, Status) != TJadResult::jrWritten) throw std::runtime_error("no JAD");
    };
    OneJad();
    const std::string Ours = ReadFile(Jad);
    double InProcess = MedianOf(Repeats * 8, OneJad);
    ZipCask1.Options().FlushBuffers = false;
    double NoFlush = MedianOf(Repeats * 8, OneJad);
    ZipCask1.Options().FlushBuffers = true;
    double PyInScript = std::stod(Python(kPythonJad, {Jar, std::to_string(Repeats * 8)}));
    if (ReadFile(Jad) != Ours) throw std::runtime_error("python3 wrote another JAD");

    // Whole processes, in turns. The console face: no window system in the environment.
    const std::vector<std::string> Console = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<double> TProcess, TBare, TPython, TWait;
    for (int R = 0; R < Repeats; ++R) {
      TChild Child = Run({Program, Jar}, "/dev/null", Console);
      if (Child.Status != 0) throw std::runtime_error("quillet ended with " + std::to_string(Child.Status));
      TProcess.push_back(Child.Seconds);
      TBare.push_back(Run({Program}, "/dev/null", Console).Seconds);  // usage line, then exit
      TPython.push_back(RunChecked({"python3", "-c", kPythonJad, Jar, "1"}, "/dev/null").Seconds);
      TWait.push_back(MedianOf(1, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }));
    }
    if (ReadFile(Jad) != Ours) throw std::runtime_error("the program wrote another JAD");
    double Process = Median(TProcess), Wait = Median(TWait), Py = Median(TPython), Bare = Median(TBare);

    if (std::getenv("BENCH_HEADER")) PrintHeader();
    const std::string M = "3. one JAD (300 KB JAR, descriptors)";
    PrintRow({M, "python3 zipfile script (in script)", PyInScript * 1000, "ms", "", 0});
    PrintRow({M, "MakeJad in process", InProcess * 1000, "ms", "python3 zipfile", PyInScript / InProcess, 1, true});
    PrintRow({M, "MakeJad in process, flush off", NoFlush * 1000, "ms", "", 0});
    PrintRow({M, "python3 script, whole process", Py * 1000, "ms", "", 0});
    PrintRow({M, "quillet X.jar, whole process", Process * 1000, "ms", "python3 process", Py / Process});
    PrintRow({M, "quillet X.jar less its 100 ms wait", (Process - Wait) * 1000, "ms", "python3 process",
              Py / (Process - Wait), 1, true});
    PrintRow({M, "of which the wait (sleep 100 ms)", Wait * 1000, "ms", "", 0});
    PrintRow({M, "of which start-up and exit (quillet, no JAR)", Bare * 1000, "ms", "", 0});
    Steps(Jar, Repeats * 8);
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "jad_bench: %s\n", E.what());
    return 1;
  }
}
