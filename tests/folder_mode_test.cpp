// The folder mode's pieces without the program: the options, the CSV rows, the report's
// place, the number of workers, the mapping of a step's outcome to a row, the run's order
// against a fake step, the progress line.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "app/folder_mode/csv_report.h"
#include "app/folder_mode/folder_options.h"
#include "app/folder_mode/folder_run.h"
#include "app/folder_mode/progress_line.h"
#include "app/folder_mode/report_target.h"
#include "app/folder_mode/worker_limit.h"
#include "app/jad/interface_texts.h"
#include "app/scratch/scratch_folder.h"
#include "app/window/folder_batch.h"
#include "archive/ZCStrFunc.h"
#include "platform/FileServices.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

namespace {

// ---------------------------------------------------------------- options

TEST(FolderOptions, Table) {
  struct TCase {
    std::vector<std::string> Args;
    TOptionCommand Command;
    std::string Error;  // a part of it
  };
  const TCase Cases[] = {
      {{"Game.jar"}, TOptionCommand::ocJarPath, ""},
      {{"./--folder"}, TOptionCommand::ocJarPath, ""},
      {{"./--quiet"}, TOptionCommand::ocJarPath, ""},
      {{"--bogus", "--folder", "d"}, TOptionCommand::ocJarPath, ""},  // no option first: a JAR path
      {{"-x.jar"}, TOptionCommand::ocJarPath, ""},
      // Any option may come first.
      {{"--quiet", "--folder", "d"}, TOptionCommand::ocFolder, ""},
      {{"--recursive", "--replace", "--dry-run", "--folder=d"}, TOptionCommand::ocFolder, ""},
      {{"--jobs", "2", "--folder", "d"}, TOptionCommand::ocFolder, ""},
      {{"--jobs=2", "--folder", "d"}, TOptionCommand::ocFolder, ""},
      {{"--report", "r.csv", "--folder", "d"}, TOptionCommand::ocFolder, ""},
      {{"--report=r.csv", "--folder", "d"}, TOptionCommand::ocFolder, ""},
      {{"--quiet", "--help"}, TOptionCommand::ocHelp, ""},
      {{"--quiet", "--version"}, TOptionCommand::ocVersion, ""},
      {{"--jobs", "2"}, TOptionCommand::ocBad, "option --folder DIR is missing"},
      {{"--quiet"}, TOptionCommand::ocBad, "option --folder DIR is missing"},
      {{"--quiet", "Game.jar"}, TOptionCommand::ocBad, "unexpected argument Game.jar"},
      {{"--jobs"}, TOptionCommand::ocBad, "option --jobs needs"},
      {{"", "--folder", "d"}, TOptionCommand::ocFolder, ""},
      {{"--help"}, TOptionCommand::ocHelp, ""},
      {{"-h"}, TOptionCommand::ocHelp, ""},
      {{"--version"}, TOptionCommand::ocVersion, ""},
      {{"--folder", "d", "--help"}, TOptionCommand::ocHelp, ""},
      {{"--folder"}, TOptionCommand::ocBad, "option --folder needs a folder"},
      {{"--folder", "--recursive"}, TOptionCommand::ocBad, "option --folder needs a folder"},
      {{"--folder", "d", "--bogus"}, TOptionCommand::ocBad, "unknown option --bogus"},
      {{"--folder", "d", "--jobs", "0"}, TOptionCommand::ocBad, "--jobs takes a whole number from 1 to 1024, not \"0\""},
      {{"--folder", "d", "--jobs", "x"}, TOptionCommand::ocBad, "not \"x\""},
      {{"--folder", "d", "--jobs=1025"}, TOptionCommand::ocBad, "not \"1025\""},
      {{"--folder", "d", "--jobs"}, TOptionCommand::ocBad, "option --jobs needs"},
      {{"--folder", "d", "--report"}, TOptionCommand::ocBad, "option --report needs"},
      {{"--folder", "d", "e"}, TOptionCommand::ocBad, "unexpected argument e"},
      {{"--folder", "d", "--folder", "e"}, TOptionCommand::ocBad, "given twice"},
      // For collections: what goes together and what does not.
      {{"--folder", "d", "--hash", "--dat", "c.dat", "--check"}, TOptionCommand::ocFolder, ""},
      {{"--folder", "d", "--update", "--from-manifest", "--dry-run"}, TOptionCommand::ocFolder, ""},
      {{"--folder", "d", "--dat"}, TOptionCommand::ocBad, "option --dat needs a file name"},
      {{"--folder", "d", "--update", "--replace"}, TOptionCommand::ocBad, "--update and --replace exclude each other"},
      {{"--folder", "d", "--check", "--update"}, TOptionCommand::ocBad, "--check writes nothing: it does not go with --update"},
      {{"--folder", "d", "--check", "--replace"}, TOptionCommand::ocBad, "it does not go with --replace"},
      {{"--folder", "d", "--check", "--dry-run"}, TOptionCommand::ocBad, "it does not go with --dry-run"},
      {{"--folder", "d", "--from-manifest"}, TOptionCommand::ocBad, "--from-manifest goes with --update"},
  };
  for (const TCase& C : Cases) {
    const TParsedOptions P = ParseOptions(C.Args);
    EXPECT_EQ(P.Command, C.Command) << ::testing::PrintToString(C.Args);
    if (!C.Error.empty()) {
      EXPECT_NE(P.Error.find(C.Error), std::string::npos) << P.Error;
    }
  }
}

TEST(FolderOptions, Values) {
  const TParsedOptions P = ParseOptions(
      {"--folder=my dir", "--recursive", "--replace", "--jobs", "8", "--report", "r.csv", "--dry-run", "--quiet"});
  ASSERT_EQ(P.Command, TOptionCommand::ocFolder) << P.Error;
  EXPECT_EQ(P.Options.Folder, "my dir");
  EXPECT_TRUE(P.Options.Recursive && P.Options.Replace && P.Options.DryRun && P.Options.Quiet);
  EXPECT_EQ(P.Options.Jobs, 8u);
  EXPECT_EQ(P.Options.Report, "r.csv");
  const TParsedOptions Dat = ParseOptions({"--folder", "d", "--dat=c.dat"});
  EXPECT_EQ(Dat.Options.Dat, "c.dat");
  EXPECT_TRUE(Dat.Options.Hash);  // the datafile needs the hashes
  const TParsedOptions Late = ParseOptions({"--quiet", "--jobs", "3", "--report=r.csv", "--folder", "d", "--recursive"});
  ASSERT_EQ(Late.Command, TOptionCommand::ocFolder) << Late.Error;
  EXPECT_EQ(Late.Options.Folder, "d");
  EXPECT_TRUE(Late.Options.Quiet && Late.Options.Recursive);
  EXPECT_FALSE(Late.Options.Replace || Late.Options.DryRun);
  EXPECT_EQ(Late.Options.Jobs, 3u);
  EXPECT_EQ(Late.Options.Report, "r.csv");
  const TParsedOptions Plain = ParseOptions({"--folder", "d"});
  EXPECT_FALSE(Plain.Options.Recursive || Plain.Options.Replace || Plain.Options.DryRun || Plain.Options.Quiet ||
               Plain.Options.Hash || Plain.Options.Check || Plain.Options.Update || Plain.Options.FromManifest);
  EXPECT_EQ(Plain.Options.Jobs, 0u);
}

// ---------------------------------------------------------------- CSV

TEST(Csv, QuotesOnlyWhatNeedsIt) {
  const std::pair<std::string, std::string> Cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\xC8\xE3\xF0\xE0", "\xC8\xE3\xF0\xE0"},  // CP1251 bytes pass as they are
      {"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0"},  // so does UTF-8
      {" lead and trail ", " lead and trail "},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& [In, Out] : Cases) EXPECT_EQ(CsvField(In), Out) << In;
  EXPECT_EQ(CsvRow({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

// What a spreadsheet would run or a printer act on: a formula's first character gets a
// "'" before it, control bytes become \xNN.
TEST(Csv, FormulasAndControlBytesAreDefused) {
  const std::pair<std::string, std::string> Cases[] = {
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTab", "'\\x09Tab"},
      {"\rcmd", "'\\x0Dcmd"},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"a=b+c-d@e", "a=b+c-d@e"},  // only the first character counts
      {" =1", " =1"},
      {"'quoted", "'quoted"},
      {"two\r\nlines", "two\\x0D\\x0Alines"},
      {"lf\n", "lf\\x0A"},
      {"esc\x1b[2J", "esc\\x1B[2J"},
      {"osc\x1b]52;c;eA==\x07", "osc\\x1B]52;c;eA==\\x07"},
      {std::string("nul\0!", 5), "nul\\x00!"},
      {"del\x7f", "del\\x7F"},
      {"-a,\x01", "\"'-a,\\x01\""},
  };
  for (const auto& [In, Out] : Cases) EXPECT_EQ(CsvField(In), Out) << In;
}

TEST(Csv, ReportAppearsOnlyWhenCommitted) {
  TTempDir Dir;
  const std::string Target = Dir.File("r.csv");
  {
    TReportFile R(Target);
    R.Write("half");
  }
  EXPECT_FALSE(std::ifstream(Target).good());
  {
    TReportFile R(Target);
    R.Write("a,b\r\n");
    R.Commit();
  }
  EXPECT_EQ(Dir.Read("r.csv"), "a,b\r\n");
  EXPECT_THROW(TReportFile(Dir.File("no/such/r.csv")), std::exception);
}

// ---------------------------------------------------------------- the report's place

TEST(ReportTarget, NothingOrARegularFileOnly) {
  TTempDir Dir;
  Dir.Write("r.csv", "old");
  Dir.MakeDir("folder");
  ASSERT_EQ(::mkfifo(Dir.File("fifo.csv").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("r.csv", Dir.File("link.csv").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", Dir.File("dead.csv").c_str()), 0);
  ASSERT_EQ(::symlink("loop.csv", Dir.File("loop.csv").c_str()), 0);
  const std::pair<std::string, std::string> Cases[] = {
      {Dir.File("new.csv"), ""},
      {Dir.File("r.csv"), ""},
      {Dir.File("link.csv"), ""},
      {Dir.File("dead.csv"), ""},  // the rename replaces the link, nothing behind it
      {Dir.File("folder"), "\" is a folder"},
      {Dir.File("folder/"), "\" is a folder"},
      {Dir.File("fifo.csv"), "\" is not a regular file"},
      {"/dev/null", "the report \"/dev/null\" is not a regular file"},  // only looked at
      {Dir.File("loop.csv"), "\" cannot be looked at: Too many levels of symbolic links"},
  };
  for (const auto& [Path, Part] : Cases) {
    const std::string Problem = ReportKindProblem(Path);
    if (Part.empty())
      EXPECT_EQ(Problem, "") << Path;
    else
      EXPECT_NE(Problem.find(Part), std::string::npos) << Path << ": " << Problem;
  }
}

TEST(ReportTarget, NeverAJarOrAJadOfTheRunHoweverNamed) {
  TTempDir Dir;
  const std::string T = Dir.MakeDir("t");
  Dir.Write("t/keep.jar", "jar");
  Dir.Write("t/keep.jad", "jad");
  Dir.Write("t/new.jar", "jar");  // its JAD is still to be made
  Dir.Write("elsewhere/real.jar", "jar");
  Dir.Write("other/keep.jar", "not of the run");
  ASSERT_EQ(::symlink("../elsewhere/real.jar", Dir.File("t/linked.jar").c_str()), 0);
  ASSERT_EQ(::link(Dir.File("t/keep.jar").c_str(), Dir.File("hard.csv").c_str()), 0);
  ASSERT_EQ(::symlink("t", Dir.File("tl").c_str()), 0);
  const std::vector<TFoundJar> Jars = {{T + "/keep.jar", ""},
                                       {T + "/new.jar", ""},
                                       {T + "/linked.jar", ""},
                                       {T + "/sub/", "the folder cannot be read: Permission denied"}};
  const std::pair<std::string, std::string> Cases[] = {
      {T + "/keep.jar", "is the JAR \"" + T + "/keep.jar\" of the run"},
      {Dir.File("t//keep.jar"), "is the JAR"},
      {Dir.File("t/../t/keep.jar"), "is the JAR"},
      {Dir.File("tl/keep.jar"), "is the JAR"},                            // through a linked folder
      {Dir.File("hard.csv"), "is the JAR \"" + T + "/keep.jar\""},         // another name of it
      {Dir.File("elsewhere/real.jar"), "is the JAR \"" + T + "/linked.jar\""},  // a link of the run leads there
      {T + "/linked.jar", "is the JAR"},
      {T + "/keep.jad", "is the JAD \"" + T + "/keep.jad\" of the run"},
      {T + "/new.jad", "is the JAD \"" + T + "/new.jad\""},  // not there yet
      {Dir.File("tl/new.jad"), "is the JAD"},
      {T + "/linked.jad", "is the JAD"},
      {Dir.File("other/keep.jar"), ""},
      {Dir.File("other/new.jad"), ""},
      {T + "/r.csv", ""},
      {T + "/keep.jad.csv", ""},
      {Dir.File("no/such/keep.jar"), ""},  // its own open fails later
  };
  for (const auto& [Path, Part] : Cases) {
    const std::string Problem = ReportClashProblem(Path, Jars);
    if (Part.empty())
      EXPECT_EQ(Problem, "") << Path;
    else
      EXPECT_NE(Problem.find(Part), std::string::npos) << Path << ": " << Problem;
  }
}

// ---------------------------------------------------------------- the workers' number

// In a child, under a lowered limit of open files.
unsigned FitUnder(rlim_t Limit, unsigned Wanted) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return 0;
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    const rlimit L{Limit, Limit};
    const unsigned N = ::setrlimit(RLIMIT_NOFILE, &L) == 0 ? WorkersThatFit(Wanted) : 0;
    (void)!::write(Pipe[1], &N, sizeof N);
    ::_exit(0);
  }
  ::close(Pipe[1]);
  unsigned N = 0;
  if (::read(Pipe[0], &N, sizeof N) != sizeof N) N = 0;
  ::close(Pipe[0]);
  ::waitpid(Pid, nullptr, 0);
  return N;
}

TEST(WorkersThatFit, AsManyAsTheFileLimitLeavesRoomForAndAtLeastOne) {
  rlimit Now;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &Now), 0);
  if (Now.rlim_max != RLIM_INFINITY && Now.rlim_max < 4096) GTEST_SKIP() << "the hard limit is " << Now.rlim_max;
  EXPECT_EQ(FitUnder(4096, 64), 64u);
  EXPECT_EQ(FitUnder(4096, 1), 1u);
  const unsigned At64 = FitUnder(64, 64), At128 = FitUnder(128, 64);
  EXPECT_GE(At64, 8u);
  EXPECT_LE(At64, 15u);  // 4 descriptors a worker at the least
  EXPECT_GT(At128, At64);
  EXPECT_LT(At128, 32u);
  EXPECT_EQ(FitUnder(8, 64), 1u);
}

// ---------------------------------------------------------------- outcome -> row

TJadOutcome Outcome(TJadOutcomeKind Kind) {
  TJadOutcome O;
  O.Kind = Kind;
  O.JadPath = "/c/G.jad";
  return O;
}

TEST(MapOutcome, EachKindToItsRow) {
  SetRussianTexts();
  const TFoundJar Jar{"/c/G.jar", ""};
  const std::string Head = "/c/G.jar,";

  TJadOutcome W = Outcome(TJadOutcomeKind::jkWritten);
  W.JarBytes = 1234;
  W.Jad = "MIDlet-Name: G  \r\nmidlet-vendor:V, \"Q\"\r\nMIDlet-Version: 1.0\r\nMIDlet-1: G, , g.M\r\n"
          "MIDlet-Jar-Size: 1234\r\nMIDlet-Jar-URL: G.jar\r\n";
  TJarRow R = MapOutcome(Jar, W, {});
  EXPECT_EQ(R.State, TJarState::jsWritten);
  EXPECT_EQ(R.Report, Head + "written,1234,/c/G.jad,G,\"V, \"\"Q\"\"\",1.0,\"G, , g.M\",,,"
                             "MicroEdition-Profile MicroEdition-Configuration,\r\n");
  EXPECT_EQ(R.Failure, "");

  TStepContext Dry;
  Dry.DryRun = true;
  EXPECT_EQ(MapOutcome(Jar, W, Dry).Report.substr(0, Head.size() + 12), Head + "would-write,");

  TStepContext Skip;
  Skip.JarBytes = 99;
  R = MapOutcome(Jar, Outcome(TJadOutcomeKind::jkExists), Skip);
  EXPECT_EQ(R.State, TJarState::jsSkipped);
  EXPECT_EQ(R.Report, Head + "skipped,99,/c/G.jad,,,,,,,,\r\n");

  TJadOutcome NoManifest = Outcome(TJadOutcomeKind::jkNotWritten);
  NoManifest.Reason = "the JAR holds no manifest";
  R = MapOutcome(Jar, NoManifest, {});
  EXPECT_EQ(R.State, TJarState::jsFailed);
  EXPECT_EQ(R.Failure, "/c/G.jar: Непредвиденная ошибка (the JAR holds no manifest)");
  EXPECT_EQ(R.Report, Head + "failed,,/c/G.jad,,,,,,,,Непредвиденная ошибка (the JAR holds no manifest)\r\n");

  TStepContext Asked;
  Asked.PasswordAsked = true;
  R = MapOutcome(Jar, NoManifest, Asked);
  EXPECT_EQ(R.Failure,
            "/c/G.jar: Непредвиденная ошибка (the manifest is password-protected; the folder mode asks for no password)");

  TJadOutcome Error = Outcome(TJadOutcomeKind::jkError);
  Error.Message = "ZipCask1: Invalid archive file";
  R = MapOutcome({"/c/a\nb.jar", ""}, Error, {});
  EXPECT_EQ(R.Failure, "/c/a\\nb.jar: ZipCask1: Invalid archive file.");  // the report's full stop
  // The JAD's path is the JAR's, in the report's one form.
  EXPECT_EQ(R.Report, "/c/a\\x0Ab.jar,failed,,/c/a\\x0Ab.jad,,,,,,,,ZipCask1: Invalid archive file.\r\n");

  R = ProblemRow({"/deep/x.jar", "too long"});
  EXPECT_EQ(R.Failure, "/deep/x.jar: too long");
  EXPECT_EQ(R.Report, "/deep/x.jar,failed,,,,,,,,,,too long\r\n");
}

// ---------------------------------------------------------------- the run, fake step

// The first Count steps to arrive each wait for all of them, a few seconds at most: when
// the wait ends with all of them there, that many steps ran at once.
class TMeeting {
public:
  explicit TMeeting(int Count) : Left_(Count) {}
  void Arrive() {
    std::unique_lock<std::mutex> Lock(Mutex_);
    if (Left_ == 0) return;  // past the meeting
    if (--Left_ == 0) {
      Met_ = true;
      Changed_.notify_all();
      return;
    }
    Changed_.wait_for(Lock, std::chrono::seconds(10), [this] { return Met_; });
  }
  bool Met() {
    std::lock_guard<std::mutex> Lock(Mutex_);
    return Met_;
  }

private:
  std::mutex Mutex_;
  std::condition_variable Changed_;
  int Left_;
  bool Met_ = false;
};

TEST(FolderRun, RowsComeInListOrderForAnyNumberOfWorkers) {
  TTempDir Scratch;
  TScopedEnv Env("XDG_RUNTIME_DIR", Scratch.Path().c_str());
  std::vector<TFoundJar> Jars;
  for (int I = 0; I < 300; ++I) Jars.push_back({"/j/" + std::to_string(I) + ".jar", I == 7 ? "bad" : ""});
  for (unsigned Jobs : {1u, 8u}) {
    std::atomic<int> AtOnce{0}, Most{0};
    TMeeting TwoAtOnce(2);
    TRunSettings S;
    S.Jobs = Jobs;
    TFolderRun Run(Jars, S, [&](TZCBaseArchiver&, TScratchFolder&, const TJadRequest& R) {
      Most = std::max(Most.load(), ++AtOnce);
      if (Jobs > 1) TwoAtOnce.Arrive();
      std::this_thread::sleep_for(std::chrono::microseconds(R.JarPath.size() * 20));  // uneven
      --AtOnce;
      TJadOutcome O;
      O.Kind = R.JarPath[3] == '5' ? TJadOutcomeKind::jkExists : TJadOutcomeKind::jkWritten;
      O.JadPath = R.JarPath + ".jad";
      return O;
    });
    Run.Start();
    Run.Join();
    std::vector<std::string> Paths;
    Run.TakeRows([&](TJarRow& Row) { Paths.push_back(Row.Report.substr(0, Row.Report.find(','))); });
    ASSERT_EQ(Paths.size(), Jars.size()) << Jobs;
    for (size_t I = 0; I < Jars.size(); ++I) EXPECT_EQ(Paths[I], Jars[I].Path);
    EXPECT_EQ(Run.Done(), Jars.size());
    EXPECT_LE(Most.load(), static_cast<int>(Jobs));
    if (Jobs > 1) EXPECT_TRUE(TwoAtOnce.Met()) << "two workers never ran at once";
  }
  // Every worker's scratch folder is gone with the run.
  std::vector<TFolderEntry> Left;
  ListFolder(Scratch.Path(), Left);
  EXPECT_EQ(Left.size(), 2u);  // "." and ".."
}

TEST(FolderRun, StopHandsOutNoMoreButFinishesWhatRuns) {
  TTempDir Scratch;
  TScopedEnv Env("XDG_RUNTIME_DIR", Scratch.Path().c_str());
  std::vector<TFoundJar> Jars(1000, TFoundJar{"/j/x.jar", ""});
  TRunSettings S;
  S.Jobs = 4;
  std::atomic<int> Started{0};
  TFolderRun* Self = nullptr;
  TFolderRun Run(Jars, S, [&](TZCBaseArchiver&, TScratchFolder&, const TJadRequest&) {
    if (++Started == 10) Self->Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    TJadOutcome O;
    O.Kind = TJadOutcomeKind::jkWritten;
    return O;
  });
  Self = &Run;
  Run.Start();
  Run.Join();
  size_t Rows = 0;
  Run.TakeRows([&](TJarRow&) { ++Rows; });
  EXPECT_EQ(Run.Done(), static_cast<size_t>(Started.load()));  // each one started was finished
  EXPECT_LT(Rows, 20u);
  EXPECT_GE(Rows, 10u);
}

// A worker keeps the manifests in memory: it makes no scratch folder, not even one it
// leaves empty.
TEST(FolderRun, WorkersMakeNoScratchFolder) {
  InitCaseTables();
  SetRussianTexts();
  TTempDir Dir, Scratch;
  TScopedEnv Env("XDG_RUNTIME_DIR", Scratch.Path().c_str());
  std::vector<TFoundJar> Jars;
  for (int I = 0; I < 8; ++I) {
    ZipBuilder B;
    B.Add("META-INF/MANIFEST.MF", "MIDlet-Name: G\r\n").Deflate();
    Jars.push_back({B.BuildTo(Dir.File("g" + std::to_string(I) + ".jar")), ""});
  }
  TRunSettings S;
  S.Jobs = 4;
  std::atomic<size_t> Seen{0};
  TFolderRun Run(Jars, S, [&](TZCBaseArchiver& Cask, TScratchFolder& Folder, const TJadRequest& R) {
    const TJadOutcome Out = MakeJadStep(Cask, Folder, R);
    Seen += Names(Scratch.Path()).size();
    return Out;
  });
  Run.Start();
  Run.Join();
  size_t Written = 0;
  Run.TakeRows([&](TJarRow& Row) { Written += Row.State == TJarState::jsWritten; });
  EXPECT_EQ(Written, Jars.size());
  EXPECT_EQ(Seen.load(), 0u);
}

// ---------------------------------------------------------------- progress line

TEST(ProgressLine, FitsTheWidthAndKeepsTheFolderEnd) {
  EXPECT_EQ(ProgressLine(250, 1000, 2.0, "Action/", 79), "[#####...............] 250/1000  125 JARs/s  0:06 left  Action/");
  EXPECT_EQ(ProgressLine(0, 10, 0, "a/", 79), "[....................] 0/10  0 JARs/s  --:-- left  a/");
  const std::string Long = ProgressLine(1, 2, 1, "Игры/" + std::string(100, 'x') + "/end/", 60);
  EXPECT_EQ(Long, "[#####.....] 1/2  1 JARs/s  0:01 left  \u2026" + std::string(15, 'x') + "/end/");
  EXPECT_EQ(ListingLine(12, "a\nb/", 79), "Listing: 12 JARs found  a\\nb/");
  EXPECT_EQ(ListingLine(12, "x", 8), "Listing:");
}

}  // namespace
