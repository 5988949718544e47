#include "app/folder_mode/folder_mode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/folder_mode/csv_report.h"
#include "app/folder_mode/dat_file.h"
#include "app/folder_mode/folder_check.h"
#include "app/folder_mode/folder_options.h"
#include "app/folder_mode/folder_run.h"
#include "app/folder_mode/folder_walk.h"
#include "app/folder_mode/progress_line.h"
#include "app/folder_mode/report_target.h"
#include "app/folder_mode/run_tally.h"
#include "app/folder_mode/worker_limit.h"
#include "app/jad/interface_texts.h"
#include "app/jad/jad_files.h"
#include "app/jad/visible_text.h"
#include "app/scratch/scratch_folder.h"
#include "app/scratch/scratch_sweep.h"
#include "platform/Exceptions.h"
#include "platform/FileStatus.h"
#include "platform/ProcessLimits.h"
#include "platform/Prompts.h"
#include "platform/Terminal.h"
#include "platform/TerminatingSignals.h"

namespace {

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitInterrupted = 130;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point Start) { return std::chrono::duration<double>(Clock::now() - Start).count(); }

// The terminating signals (SIGINT, SIGTERM, SIGHUP for a closed terminal, SIGQUIT) are
// held for every thread (blocked before any starts) and taken here, between the JARs: the
// JADs under way are finished, the scratch folders and the report go. The workers' word
// that they are done ends the wait at once.
class TSignals {
public:
  // Waits up to Milliseconds for a signal (or the workers' word), before and after an
  // interrupting one came; true once one has.
  bool Wait(long Milliseconds) {
    const int Got = Wait_.Wait(Milliseconds);
    if (Got != 0 && !Caught_) Caught_ = Got;
    return Caught_ != 0;
  }
  // Tells the waiting thread that the workers are done (from any thread).
  void Wake() { Wait_.Wake(); }
  bool Caught() const { return Caught_ != 0; }
  // 128 + the first signal; SIGTERM, an interruption as Ctrl-C is, keeps Ctrl-C's 130.
  int ExitStatus() const { return Caught_ == ssTerminate ? kExitInterrupted : 128 + Caught_; }

private:
  TSignalWait Wait_{{ssInterrupt, ssTerminate, ssHangUp, ssQuit}, false, true};
  int Caught_ = 0;
};

// The one progress line, on a terminal only, at most ten times a second.
class TProgress {
public:
  TProgress(bool On, const std::string& Root) : On_(On), Root_(Root) {}
  bool Due() {
    if (!On_) return false;
    const Clock::time_point Now = Clock::now();
    if (Drawn_ && Now - Last_ < std::chrono::milliseconds(100)) return false;
    Last_ = Now;
    return true;
  }
  void Draw(const std::string& Line) {
    const std::string Out = "\r" + Line + "\x1b[K";
    std::fwrite(Out.data(), 1, Out.size(), stderr);
    std::fflush(stderr);
    Drawn_ = true;
  }
  void Clear() {
    if (Drawn_) std::fputs("\r\x1b[K", stderr);
    Drawn_ = false;
  }
  // The terminal's width less one column, so the line never wraps.
  static int Width() {
    const int Columns = StandardErrorColumns();
    return Columns > 1 ? Columns - 1 : 79;
  }
  // The folder of Path below the root ("." for the root itself).
  std::string FolderOf(const std::string& Path) const {
    std::string Folder = Path.substr(0, Path.rfind('/') + 1);
    if (Folder.compare(0, Root_.size(), Root_) == 0) Folder.erase(0, Root_.size());
    return Folder.empty() ? "." : Folder;
  }

private:
  const bool On_;
  const std::string Root_;
  bool Drawn_ = false;
  Clock::time_point Last_;
};

int RunFolder(const TFolderOptions& Options) {
  TSignals Signals;  // before any thread starts, and before the report's file is made
  // A closed standard error must not end the run half-way, with its scratch folders.
  IgnoreBrokenPipes();
  SetRussianTexts();  // the single-JAR mode's texts
  TFileStatus St;
  if (!StatusOf(Options.Folder, St) || !St.IsFolder()) {
    std::fprintf(stderr, "quillet: %s: no such folder\n", VisibleText(Options.Folder).c_str());
    return kExitUsage;
  }
  for (const auto& [Target, Kind] : {std::pair{Options.Report, "report"}, std::pair{Options.Dat, "datafile"}}) {
    const std::string Problem = Target.empty() ? "" : ReportKindProblem(Target, Kind);
    if (!Problem.empty()) {
      std::fprintf(stderr, "quillet: %s\n", Problem.c_str());
      return kExitUsage;
    }
  }
  std::unique_ptr<TReportFile> Report;
  std::unique_ptr<TDatFile> Dat;
  try {
    if (!Options.Report.empty()) Report = std::make_unique<TReportFile>(Options.Report);
    if (!Options.Dat.empty()) Dat = std::make_unique<TDatFile>(Options.Dat, Options.Folder);
  } catch (const Exception& Error) {
    std::fprintf(stderr, "quillet: %s\n", Error.Message.c_str());
    return kExitUsage;
  }
  if (Report) Report->Write(FolderReportHeader(Options.Hash));
  const TFolderAction Action =
      Options.Check ? TFolderAction::faCheck : Options.Update ? TFolderAction::faUpdate : TFolderAction::faMake;

  RemoveStaleScratchFolders(ScratchRoots());  // what runs killed before their end left
  RaiseOpenFileLimit();  // the walk holds a descriptor per folder level of a deep tree
  // The workers never reach it (their components have their own password handler), but
  // nothing may ever wait on a terminal or write past the progress line.
  TSilentPrompts Silent;
  TInstalledPrompts Installed(Silent);

  const Clock::time_point Start = Clock::now();
  std::string Root = Options.Folder;
  if (Root.back() != '/') Root += '/';
  TProgress Progress(!Options.Quiet && StandardErrorIsTerminal(), Root);

  // The listing.
  std::vector<TFoundJar> Jars;
  std::vector<std::string> Folders;  // --check looks in them for JADs without a JAR
  std::string Folder = Root, Error;
  size_t Polled = 0;
  const auto Tick = [&] {
    if (Signals.Wait(0)) return false;
    if (Progress.Due()) Progress.Draw(ListingLine(Jars.size(), Progress.FolderOf(Folder), TProgress::Width()));
    return true;
  };
  const bool Listed = WalkJars(
      Options.Folder, Options.Recursive,
      [&](TFoundJar&& Jar) {
        Jars.push_back(std::move(Jar));
        return ++Polled % 64 != 0 || Tick();
      },
      [&](const std::string& Entered) {
        Folder = Entered;
        if (Action == TFolderAction::faCheck) Folders.push_back(Entered);
        return Tick();
      },
      // What killed runs left; a dry run changes nothing.
      [&](int Dir, const std::string& Name) { return !Options.DryRun && RemoveOrphanJadTemporary(Dir, Name); },
      Error);
  if (!Listed && !Signals.Caught() && !Error.empty()) {
    Progress.Clear();
    std::fprintf(stderr, "quillet: %s: %s\n", VisibleText(Options.Folder).c_str(), Error.c_str());
    return kExitUsage;
  }
  // Only the listing knows the run's JARs and JADs, none of which the report may replace.
  if (!Signals.Caught()) {
    std::string Problem = Report ? ReportClashProblem(Options.Report, Jars) : "";
    if (Problem.empty() && Dat) Problem = ReportClashProblem(Options.Dat, Jars, "datafile");
    if (!Problem.empty()) {
      Progress.Clear();
      std::fprintf(stderr, "quillet: %s\n", Problem.c_str());
      return kExitUsage;
    }
  }

  // The run.
  TRunTally Tally(Action, Options.DryRun, Options.Hash);
  const auto Take = [&](TJarRow& Row) {
    Tally.Take(Row);
    if (Report) Report->Write(Row.Report);
    if (Dat) Dat->Add(Row);
  };
  if (!Signals.Caught()) {
    TRunSettings Settings;
    Settings.Replace = Options.Replace;
    Settings.DryRun = Options.DryRun;
    Settings.Jobs = Options.Jobs ? Options.Jobs : UsableCpus();
    Settings.Action = Action;
    Settings.FromManifest = Options.FromManifest;
    Settings.Hash = Options.Hash;
    const unsigned Busy = static_cast<unsigned>(std::min<size_t>(Settings.Jobs, std::max<size_t>(Jars.size(), 1)));
    const unsigned Fit = WorkersThatFit(Busy);
    if (Fit < Busy) {
      if (Options.Jobs) {  // the default of one per CPU shrinks without a word
        Progress.Clear();
        std::fprintf(stderr, "quillet: --jobs %u is more than the limit of %lu open files allows; using %u worker%s\n",
                     Options.Jobs, OpenFileLimit(), Fit, Fit == 1 ? "" : "s");
      }
      Settings.Jobs = Fit;
    }
    try {
      TFolderRun Run(Jars, Settings);
      const Clock::time_point RunStart = Clock::now();
      Run.Start([&Signals] { Signals.Wake(); });
      while (!Run.Finished()) {
        if (Signals.Wait(100)) Run.Stop();
        Run.TakeRows(Take);
        if (Progress.Due())
          Progress.Draw(ProgressLine(Run.Done(), Jars.size(), Since(RunStart), Progress.FolderOf(Run.Current()),
                                     TProgress::Width()));
      }
      Run.Join();
      Run.TakeRows(Take);
      if (Action == TFolderAction::faCheck && !Signals.Caught())
        for (TJarRow& Row : OrphanJadRows(Folders, Jars)) Take(Row);
    } catch (const Exception& E) {  // no scratch folder could be made
      Progress.Clear();
      std::fprintf(stderr, "quillet: %s\n", E.Message.c_str());
      return kExitFailed;
    }
  }
  Progress.Clear();

  const bool Interrupted = Signals.Caught();
  if (!Interrupted) {
    try {
      if (Report) Report->Commit();
    } catch (const Exception& E) {
      std::fprintf(stderr, "quillet: %s\n", E.Message.c_str());
      Tally.CountFailure();
    }
    try {
      if (Dat) Dat->Commit();
    } catch (const Exception& E) {
      std::fprintf(stderr, "quillet: %s\n", E.Message.c_str());
      Tally.CountFailure();
    }
  }
  Report.reset();  // an interrupted run leaves no report
  Dat.reset();

  if (!Options.Quiet) std::fprintf(stderr, "%s\n", Tally.Summary(Since(Start), Interrupted).c_str());
  for (const std::string& Line : Tally.Lines()) std::fprintf(stderr, "%s\n", Line.c_str());
  if (Interrupted) return Signals.ExitStatus();
  return Tally.ExitStatus();
}

}  // namespace

std::optional<int> RunOptionCommand(int Argc, const char* const* Argv) {
  const TParsedOptions Parsed = ParseOptions(std::vector<std::string>(Argv + 1, Argv + Argc));
  switch (Parsed.Command) {
    case TOptionCommand::ocHelp: std::fputs(HelpText().c_str(), stdout); return kExitOk;
    case TOptionCommand::ocVersion: std::fputs(VersionText().c_str(), stdout); return kExitOk;
    case TOptionCommand::ocBad:
      std::fprintf(stderr, "quillet: %s\n%s", Parsed.Error.c_str(), UsageText().c_str());
      return kExitUsage;
    case TOptionCommand::ocFolder: return RunFolder(Parsed.Options);
    case TOptionCommand::ocJarPath: break;
  }
  return std::nullopt;
}
