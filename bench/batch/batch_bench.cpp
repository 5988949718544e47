// The folder batch on a collection of realistic JARs against a plain python3 zipfile
// script that writes the same JADs, in the same run.
//
//   batch_bench [--jars N] [--runs R] [--tree FOLDER] [--keep] [--no-window] [--core-only]
//               [--steps] [--stored-folder]
//
// The tree (default: a fresh folder under $TMPDIR or /tmp) holds N JARs of 50 KB to 2 MB
// in nested folders, laid out as the JDK's jar tool writes them: META-INF/ first, then
// the manifest, classes and resources deflated with data descriptors. Each round removes
// the JADs, then times the batch core (CollectJars, then MakeJad on each path, without the
// two waits), the Python script (its own clock, without the interpreter's start-up), and
// the window's whole run with its waits made instant. Medians are printed. --steps times
// MakeJad's steps one by one instead; --stored-folder makes a tree whose META-INF/ is
// stored (a kept tree stays as it was made).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/jad/interface_texts.h"
#include "app/jad/jad_maker.h"
#include "app/jad/zip_cask_settings.h"
#include "app/scratch/scratch_folder.h"
#include "app/window/folder_batch.h"
#include "app/window/qt/main_window.h"
#include "app/window/qt/process_messages.h"
#include "archive/ZCStrFunc.h"
#include "archive/ZipCask.h"
#include "bench/batch/batch_steps.h"
#include "platform/FileServices.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point Start) { return std::chrono::duration<double>(Clock::now() - Start).count(); }

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  const size_t N = V.size();
  return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

// ---------------------------------------------------------------- the collection

class TCollection {
public:
  explicit TCollection(uint32_t Key) : Rng_(Key) {
    Noise_.resize(4 << 20);
    for (auto& B : Noise_) B = static_cast<uint8_t>(Rng_());
    // Class files: a constant pool of names and short opcodes, deflating to about a half.
    const char* Words[] = {"java/lang/Object", "javax/microedition/lcdui/Graphics", "getWidth", "paint",
                           "Ljava/lang/String;", "(II)V", "Code", "LineNumberTable", "run", "keyPressed"};
    while (Code_.size() < (2u << 20)) {
      if (Rng_() % 3 == 0) {
        const std::string W = Words[Rng_() % 10];
        Code_.insert(Code_.end(), W.begin(), W.end());
      } else {
        for (int I = 0; I < 8; ++I) Code_.push_back(static_cast<uint8_t>(Rng_() % 64));
      }
    }
  }

  // A JAR whose size is about Target bytes. The jar tool deflates even the empty META-INF/
  // with a data descriptor, so its local header never matches the directory's and the
  // reader's data offset search reads the whole JAR; StoredFolder writes that entry
  // stored instead, as zip tools do, and the search stops at the first header.
  void WriteJar(const std::string& Path, size_t Target, int Index, bool StoredFolder) {
    ZipBuilder B;
    ZipEntry& Folder = B.Add("META-INF/", "").Directory().Extra(0xCAFE, {}).Flags(0x0800).DateTime(2009, 5, 1, 12, 0, 0);
    if (!StoredFolder) Folder.Deflate().DataDescriptor();
    B.Add("META-INF/MANIFEST.MF", ManifestText(Index)).Deflate().DataDescriptor().Flags(0x0800);
    size_t Written = 600;
    for (int I = 0; Written < Target; ++I) {
      const bool Image = I % 3 == 2;
      const size_t Size = Image ? 2000 + Rng_() % 40000 : 1000 + Rng_() % 16000;
      const ZipBytes Data = Slice(Image ? Noise_ : Code_, Size);
      const std::string Name = Image ? "res/img" + std::to_string(I) + ".png" : "g/c" + std::to_string(I) + ".class";
      B.Add(Name, Data).Deflate(Image ? 1 : 6).DataDescriptor().Flags(0x0800).DateTime(2009, 5, 1, 12, 0, 0);
      Written += Image ? Size : Size / 2;
    }
    B.BuildTo(Path);
  }

  size_t RandomSize() {  // 50 KB to 2 MB, evenly spread on a log scale
    std::uniform_real_distribution<double> D(std::log(50e3), std::log(2e6));
    return static_cast<size_t>(std::exp(D(Rng_)));
  }

private:
  std::string ManifestText(int Index) {
    std::string Name = "Game" + std::to_string(Index);
    std::string Text = "Manifest-Version: 1.0\r\nAnt-Version: Apache Ant 1.7.1\r\nCreated-By: 1.6.0_13-b03 (Sun)\r\n";
    Text += "MIDlet-1: " + Name + ", /icon.png, g.Main\r\nMIDlet-Name: " + Name + "\r\nMIDlet-Vendor: Studio " +
            std::to_string(Index % 37) + "\r\nMIDlet-Version: 1." + std::to_string(Index % 10) +
            ".0\r\nMicroEdition-Configuration: CLDC-1.1\r\nMicroEdition-Profile: MIDP-2.0\r\n";
    if (Index % 4 == 0) Text += "MIDlet-Description: A game with a long description line that goes on\r\n";
    if (Index % 5 == 1) Text += "\r\n";  // a blank line at the end, as some tools write it
    return Text;
  }

  ZipBytes Slice(const ZipBytes& Pool, size_t Size) {
    const size_t At = Rng_() % (Pool.size() - Size);
    return ZipBytes(Pool.begin() + static_cast<long>(At), Pool.begin() + static_cast<long>(At + Size));
  }

  std::mt19937 Rng_;
  ZipBytes Noise_, Code_;
};

// Nested folders as a phone owner's collection has them, a few other files among the JARs.
void MakeTree(const std::string& Root, int Jars, bool StoredFolder) {
  TCollection C(20240601);
  const char* Genres[] = {"Action", "Arcade", "Puzzle", "RPG", "Racing", "Sport", "Strategy", "Quest"};
  int64_t Bytes = 0;
  for (int I = 0; I < Jars; ++I) {
    std::string Folder = Root + "/" + Genres[I % 8];
    if (I % 3) Folder += "/Vendor" + std::to_string(I % 11);
    if (I % 7 == 0) Folder += "/old versions";
    ForceDirectories(Folder);
    const std::string Name = (I % 9 == 0 ? "GAME_" : "Game ") + std::to_string(I) + (I % 9 == 0 ? ".JAR" : ".jar");
    C.WriteJar(Folder + "/" + Name, C.RandomSize(), I, StoredFolder);
    Bytes += FileSize(Folder + "/" + Name);
    if (I % 10 == 0) WriteWholeFile(Folder + "/readme " + std::to_string(I) + ".txt", "Install the JAD first.\r\n");
  }
  std::printf("tree: %s, %d JARs, %.1f MB, META-INF/ %s\n", Root.c_str(), Jars, Bytes / 1e6,
              StoredFolder ? "stored" : "deflated with a descriptor (as jar writes it)");
}

void Walk(const std::string& Folder, const std::function<void(const std::string&)>& Each) {
  std::vector<TFolderEntry> Entries;
  ListFolder(Folder, Entries);
  for (const TFolderEntry& E : Entries) {
    if (E.Name == "." || E.Name == "..") continue;
    if (E.IsDir) Walk(Folder + "/" + E.Name, Each);
    else Each(Folder + "/" + E.Name);
  }
}

void RemoveJads(const std::string& Root) {
  Walk(Root, [](const std::string& P) {
    if (P.size() > 4 && P.compare(P.size() - 4, 4, ".jad") == 0) DeleteFile(P);
  });
}

std::map<std::string, std::string> ReadJads(const std::string& Root) {
  std::map<std::string, std::string> Out;
  Walk(Root, [&Out](const std::string& P) {
    if (P.size() > 4 && P.compare(P.size() - 4, 4, ".jad") == 0) Out[P] = ReadWholeFile(P);
  });
  return Out;
}

// ---------------------------------------------------------------- the three runs

double RunCore(const std::string& Root, size_t& Made) {
  TZipCask Cask(nullptr);
  ConfigureZipCask(Cask);
  std::string Buffer;
  const Clock::time_point Start = Clock::now();
  TJarList List;
  CollectJars(Root, true, List);
  std::string Status;
  Made = 0;
  TJadMakeOptions Options;
  Options.Pump = ProcessMessages;  // as the window's step runs
  for (const std::string& Path : List)
    if (MakeJad(Cask, Buffer, Path, true, Status, Options) == TJadResult::jrWritten) ++Made;
  return Seconds(Start);
}

double RunPython(const std::string& Root, size_t& Made) {
  const std::string Command = "python3 '" QUILLET_SOURCE_DIR "/bench/batch/python_jads.py' '" + Root + "'";
  FILE* Pipe = ::popen(Command.c_str(), "r");
  double Elapsed = -1;
  unsigned long Count = 0;
  if (!Pipe || std::fscanf(Pipe, "%lf %lu", &Elapsed, &Count) != 2) {
    std::fprintf(stderr, "the Python script failed\n");
    std::exit(1);
  }
  ::pclose(Pipe);
  Made = Count;
  return Elapsed;
}

double RunWindow(const std::string& Root) {
  TForm1 Form;
  Form.Wait = [](int) {};
  Form.Edit1->setText(QString::fromStdString(Root));
  Form.CheckBox1->setChecked(true);
  Form.CheckBox2->setChecked(true);
  const Clock::time_point Start = Clock::now();
  Form.Button2Click();
  return Seconds(Start);
}

}  // namespace

int main(int argc, char** argv) {
  int Jars = 1000, Runs = 5;
  bool Keep = false, Window = true, CoreOnly = false, StepsOnly = false, StoredFolder = false;
  std::string Tree;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--jars" && I + 1 < argc) Jars = std::atoi(argv[++I]);
    else if (A == "--runs" && I + 1 < argc) Runs = std::atoi(argv[++I]);
    else if (A == "--tree" && I + 1 < argc) Tree = argv[++I];
    else if (A == "--keep") Keep = true;
    else if (A == "--no-window") Window = false;
    else if (A == "--core-only") CoreOnly = true;  // for a profiler: the core's rounds alone
    else if (A == "--steps") StepsOnly = true;
    else if (A == "--stored-folder") StoredFolder = true;
    else {
      std::fprintf(stderr,
                   "usage: batch_bench [--jars N] [--runs R] [--tree FOLDER] [--keep] [--no-window] [--core-only]"
                   " [--steps] [--stored-folder]\n");
      return 2;
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  InitCaseTables();
  SetRussianTexts();

  std::unique_ptr<TTempDir> Own;
  if (Tree.empty()) {
    Own = std::make_unique<TTempDir>();
    Tree = Own->Path() + "/collection";
  }
  if (!DirectoryExists(Tree) || !Keep) {
    const Clock::time_point Start = Clock::now();
    MakeTree(Tree, Jars, StoredFolder);
    std::printf("made in %.1f s\n", Seconds(Start));
  }
  std::printf("scratch folder: %s\n", ProcessScratchFolder().Path().c_str());

  if (StepsOnly) {
    TJarList List;
    CollectJars(Tree, true, List);
    PrintMakeJadSteps(List, Runs, true);
    PrintMakeJadSteps(List, Runs, false);
    return 0;
  }
  if (CoreOnly) {
    size_t Made = 0;
    for (int R = 0; R < Runs; ++R) {
      RemoveJads(Tree);
      std::printf("core: %.3f s\n", RunCore(Tree, Made));
    }
    return 0;
  }

  // A warm-up of each, so every timed round reads from the page cache; the JADs of both
  // must be the same bytes.
  size_t CoreMade = 0, PyMade = 0;
  RemoveJads(Tree);
  RunCore(Tree, CoreMade);
  const auto CoreJads = ReadJads(Tree);
  RemoveJads(Tree);
  RunPython(Tree, PyMade);
  const auto PyJads = ReadJads(Tree);
  if (CoreJads != PyJads || CoreJads.size() != static_cast<size_t>(Jars)) {
    std::fprintf(stderr, "the JADs differ: %zu from the batch, %zu from Python\n", CoreJads.size(), PyJads.size());
    return 1;
  }
  std::printf("JADs: %zu, the same bytes from both\n", CoreJads.size());

  // New JADs: each run starts with none. Replaced JADs: each run finds the other's.
  std::vector<double> Core, Py, Win, CoreOver, PyOver;
  for (int R = 0; R < Runs; ++R) {
    RemoveJads(Tree);
    Core.push_back(RunCore(Tree, CoreMade));
    RemoveJads(Tree);
    Py.push_back(RunPython(Tree, PyMade));
    CoreOver.push_back(RunCore(Tree, CoreMade));
    PyOver.push_back(RunPython(Tree, PyMade));
    if (Window) {
      RemoveJads(Tree);
      Win.push_back(RunWindow(Tree));
    }
  }
  auto Line = [Jars, Runs](const char* What, double Median) {
    std::printf("%-44s median %.3f s over %d runs, %6.0f JARs/s\n", What, Median, Runs, Jars / Median);
  };
  const double C = Median(Core), P = Median(Py), CO = Median(CoreOver), PO = Median(PyOver);
  Line("batch core (CollectJars + MakeJad), new JADs", C);
  Line("python3 zipfile script, new JADs", P);
  Line("batch core, replacing the JADs", CO);
  Line("python3 zipfile script, replacing the JADs", PO);
  if (Window) Line("window run (Button2Click, no waits), new", Median(Win));
  std::printf("throughput ratio (core / python): %.2fx with new JADs, %.2fx replacing them\n", P / C, PO / CO);
  if (Own && Keep) {
    std::printf("kept: %s\n", Tree.c_str());
    (void)Own.release();  // leaves the folder behind
  }
  return 0;
}
