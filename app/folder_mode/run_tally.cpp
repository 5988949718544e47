#include "app/folder_mode/run_tally.h"

#include <cstdio>

#include "app/folder_mode/report_columns.h"

void TRunTally::Take(TJarRow& Row) {
  switch (Row.State) {
    case TJarState::jsWritten:
    case TJarState::jsWouldWrite: ++Written_; break;
    case TJarState::jsSkipped: ++Skipped_; break;
    case TJarState::jsFailed: ++Failed_; break;
    case TJarState::jsUpdated:
    case TJarState::jsWouldUpdate: ++Updated_; break;
    case TJarState::jsUpToDate: ++UpToDate_; break;
    case TJarState::jsOk: ++Ok_; break;
    case TJarState::jsNotOk: ++(Row.Path.empty() ? NoJar_ : NotOk_); break;
  }
  if (Row.Damaged) ++Damaged_;
  if (Row.Refused) ++Refused_;
  if (Row.HashFailed) ++Failed_;
  if (!Row.Failure.empty()) Lines_.push_back(std::move(Row.Failure));
  for (std::string& L : Row.Problems) Lines_.push_back(std::move(L));
  if (Hash_) {
    std::string Duplicate;
    if (!Row.Hashes.Sha1.empty()) {
      const auto [It, New] = FirstOf_.emplace(Row.Hashes.Sha1, Row.Path);
      if (!New) Duplicate = It->second;
    }
    AppendCsvFields(Row.Report, {Duplicate});
  }
}

std::string TRunTally::Summary(double Seconds, bool Interrupted) const {
  char Time[64];
  std::snprintf(Time, sizeof Time, " in %.1f s%s", Seconds, Interrupted ? " (interrupted)" : "");
  const std::string Damaged = Damaged_ ? ", " + std::to_string(Damaged_) + " damaged" : "";
  const std::string Failed = std::to_string(Failed_) + " failed";
  switch (Action_) {
    case TFolderAction::faCheck:
      return std::to_string(Ok_ + NotOk_) + " JARs checked: " + std::to_string(Ok_) + " ok, " + std::to_string(NotOk_) +
             " not ok, " + std::to_string(NoJar_) + " JADs without a JAR, " + Failed + Time;
    case TFolderAction::faUpdate:
      return std::to_string(Updated_) + " JADs " + (DryRun_ ? "would be updated" : "updated") + ", " +
             std::to_string(UpToDate_) + " up to date, " + std::to_string(Written_) + " new " +
             (DryRun_ ? "would be written" : "written") + ", " + Failed + Damaged +
             (Refused_ ? ", " + std::to_string(Refused_) + " that a phone would refuse" : "") + Time;
    case TFolderAction::faMake: break;
  }
  return std::to_string(Written_) + " JADs " + (DryRun_ ? "would be written" : "written") + ", " +
         std::to_string(Skipped_) + " skipped (JAD exists), " + Failed + Damaged + Time;
}

int TRunTally::ExitStatus() const {
  if (Failed_) return 1;
  if (Action_ == TFolderAction::faCheck && (NotOk_ || NoJar_)) return 1;
  if (Action_ == TFolderAction::faUpdate && Refused_) return 1;
  return 0;
}
