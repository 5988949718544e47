#pragma once
// The run's account, kept on its own thread as the rows come in list order: the counts
// for the summary line, the lines for standard error, the exit status, and duplicate_of
// (the first JAR of the run with the same SHA-1).
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/folder_mode/folder_run.h"

class TRunTally {
public:
  TRunTally(TFolderAction Action, bool DryRun, bool Hash) : Action_(Action), DryRun_(DryRun), Hash_(Hash) {}

  // Counts Row, keeps its lines, and with hashes adds its duplicate_of column.
  void Take(TJarRow& Row);
  void CountFailure() { ++Failed_; }  // a failure of the run's own (its report)

  // "5 JADs written, 0 skipped (JAD exists), 0 failed in 0.1 s" and the like.
  std::string Summary(double Seconds, bool Interrupted) const;
  // Failures and problems, one line each ("path: message"), in list order.
  const std::vector<std::string>& Lines() const { return Lines_; }
  // 0, or 1: a JAR failed; with --check, a pair is not ok; with --update, a pair stays
  // one that a phone refuses.
  int ExitStatus() const;

private:
  const TFolderAction Action_;
  const bool DryRun_, Hash_;
  size_t Written_ = 0, Skipped_ = 0, Failed_ = 0, Damaged_ = 0;
  size_t Updated_ = 0, UpToDate_ = 0, Refused_ = 0;
  size_t Ok_ = 0, NotOk_ = 0, NoJar_ = 0;
  std::vector<std::string> Lines_;
  std::unordered_map<std::string, std::string> FirstOf_;  // SHA-1 -> report path
};
