#pragma once
// The folder mode's Logiqx XML datafile (the ROM managers' catalogue format): a header,
// then one game per JAR with its description and one rom (file name, size, CRC-32, MD5,
// SHA-1). Written to a temporary file beside the target as the rows come, renamed onto
// it only when complete, like the CSV report.
#include <memory>
#include <set>
#include <string>

#include "app/folder_mode/csv_report.h"
#include "app/folder_mode/folder_run.h"

class TDatFile {
public:
  // Root: the folder as the user gave it (the games are named by the path below it).
  // Raises Exception when the temporary file cannot be made.
  TDatFile(const std::string& Target, const std::string& Root);
  // A JAR's game, when the row has hashes (a JAR read whole); others are left out.
  void Add(const TJarRow& Row);
  // The end of the document, then the rename; raises Exception when it cannot.
  void Commit();

  // The game's description: MIDlet-Name, MIDlet-Vendor and MIDlet-Version, those present,
  // joined by " - "; the file name when there is none.
  static std::string Description(const TJarRow& Row, const std::string& FileName);

private:
  TReportFile File_;
  std::string Prefix_;          // the root in report form, with its "/"
  std::set<std::string> Names_; // game names are unique in a datafile
};
