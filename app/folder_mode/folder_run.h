#pragma once
// The folder mode's run: N workers, each with its own archive component and scratch
// folder, make the JADs of a JAR list; the results come back in list order whatever N.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/folder_mode/folder_walk.h"
#include "app/folder_mode/jar_hashes.h"
#include "app/jad/jad_step.h"

// The report's header row, as one CSV line; with Hashes, the columns crc32, md5, sha1 and
// duplicate_of follow the others.
std::string FolderReportHeader(bool Hashes = false);

enum class TJarState {
  jsWritten, jsWouldWrite, jsSkipped, jsFailed,
  jsUpdated, jsWouldUpdate, jsUpToDate,  // --update
  jsOk, jsNotOk,                         // --check (the outcome column says which code)
};

struct TJarRow {
  TJarState State = TJarState::jsFailed;
  std::string Report;   // the report's row (CSV, CR LF); with hashes, without duplicate_of
  std::string Failure;  // jsFailed: "path: message"
  std::vector<std::string> Problems;  // more lines for standard error ("path: code: what")
  bool Damaged = false;               // the JAR's central directory had to be rebuilt
  // What the hashes' catalogue needs: the report's path, the MIDlet's name, vendor and
  // version from the manifest, and the hashes (Bytes < 0: none).
  std::string Path, Name, Vendor, Version;
  int64_t JarBytes = -1;  // as the step saw it
  TJarHashes Hashes;
  bool HashFailed = false;  // the JAR could not be read whole for its hashes
  bool Refused = false;     // --update: the pair stays one that a phone refuses
};

// What the worker knows besides the outcome.
struct TStepContext {
  bool DryRun = false;
  bool PasswordAsked = false;  // the manifest asked for a password (never answered here)
  int64_t JarBytes = -1;       // the JAR's size when the outcome has none (a skip)
};

// The folder mode's mapping of one JAR's outcome to its row.
TJarRow MapOutcome(const TFoundJar& Jar, const TJadOutcome& Outcome, const TStepContext& Context);
// The row of a JAR the walk could not hand to the step (TFoundJar::Problem).
TJarRow ProblemRow(const TFoundJar& Jar);
// The check's row of a JAD that no JAR of the run names (outcome "no-jar").
TJarRow OrphanJadRow(const std::string& JadPath);
// A row of the check or the update: the columns of Outcome (a JAD composed in memory),
// with the mode's own outcome word and message.
TJarRow ModeRow(const TFoundJar& Jar, const TJadOutcome& Outcome, TJarState State, const std::string& Word,
                const std::string& Message);

using TJadStepFunction = std::function<TJadOutcome(TZCBaseArchiver&, TScratchFolder&, const TJadRequest&)>;
// A worker's step with its component and scratch folder, in the JAR's open folder (the
// request's Folder and JarName are its), telling what the worker saw.
using TStepRunner = std::function<TJadOutcome(TJadRequest, TStepContext&)>;

enum class TFolderAction { faMake, faCheck, faUpdate };

struct TRunSettings {
  bool Replace = false;
  bool DryRun = false;
  unsigned Jobs = 1;
  TFolderAction Action = TFolderAction::faMake;
  bool FromManifest = false;  // faUpdate
  bool Hash = false;          // every JAR read whole for its hashes, after its step
};

class TFolderRun {
public:
  // Makes the workers' components (their scratch folders only when a step asks for
  // one); Step is MakeJadStep unless a test gives another.
  TFolderRun(const std::vector<TFoundJar>& Jars, const TRunSettings& Settings, TJadStepFunction Step = {});
  ~TFolderRun();  // joins the workers; the scratch folders go
  TFolderRun(const TFolderRun&) = delete;
  TFolderRun& operator=(const TFolderRun&) = delete;

  // OnFinished (if set) is called by the last worker as it ends, on its thread.
  void Start(std::function<void()> OnFinished = {});
  // No JAR is handed out any more; the JADs under way are finished.
  void Stop() { Stopped_ = true; }
  bool Finished() const { return Running_.load() == 0; }
  void Join();

  size_t Done() const { return Done_.load(); }
  // The JAR most recently handed out (for the progress line).
  const std::string& Current() const;
  // Hands the rows finished in list order since the last call to Each, then drops them.
  void TakeRows(const std::function<void(TJarRow&)>& Each);

private:
  struct TWorker;
  void Work(TWorker& Worker);

  const std::vector<TFoundJar>& Jars_;
  const TRunSettings Settings_;
  TJadStepFunction Step_;
  std::function<void()> OnFinished_;
  std::vector<std::unique_ptr<TWorker>> Workers_;
  std::vector<std::thread> Threads_;

  std::atomic<size_t> Next_{0}, Done_{0}, Current_{0};
  std::atomic<unsigned> Running_{0};
  std::atomic<bool> Stopped_{false};

  std::mutex Lock_;  // guards Rows_, Ready_ and Taken_
  std::vector<TJarRow> Rows_;
  std::vector<char> Ready_;
  size_t Taken_ = 0;
};
