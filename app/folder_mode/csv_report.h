#pragma once
// The folder mode's catalogue: RFC 4180 rows (CR LF, fields quoted when they need it),
// written to a temporary file beside the target and renamed onto it only when complete.
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

// One field. A spreadsheet takes a cell starting with = + - @ TAB or CR for a formula, so
// such a cell gets a leading "'"; control bytes (below 0x20, and 0x7F) are written as
// \xNN, so no CR or escape reaches a printer or a terminal. Every other byte passes as
// it is, UTF-8 or not; the field is put in double quotes (inner quotes doubled) when it
// holds a comma or a quote.
std::string CsvField(std::string_view Text);
// The fields joined by commas, ended by CR LF.
std::string CsvRow(const std::vector<std::string>& Fields);

// The report, written through the platform's atomic writer: a new file beside the target
// (0666 less umask), synced and put in place only when complete.
class TReportFile {
public:
  // Makes the new file beside Target; raises Exception when it cannot.
  explicit TReportFile(const std::string& Target);
  // An uncommitted report is removed: a run cut short leaves none.
  TReportFile(const TReportFile&) = delete;
  TReportFile& operator=(const TReportFile&) = delete;

  void Write(std::string_view Bytes);
  // Writes what is left, syncs, then puts the file onto the target; raises Exception
  // (with the reason of the first call that failed) when it cannot.
  void Commit();

private:
  void Flush();

  std::string Target_;
  TAtomicFile File_;
  std::string Pending_;
  int Error_ = 0;  // the errno of the first failed write, kept: later calls change errno
};
