#pragma once
// The folder mode's catalogue: RFC 4180 rows (CR LF, fields quoted when they need it),
// written to a temporary file beside the target and renamed onto it only when complete.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// One field: as it is, or in double quotes (inner quotes doubled) when it holds a comma,
// a quote, CR or LF. Bytes pass unchanged, UTF-8 or not.
std::string CsvField(std::string_view Text);
// The fields joined by commas, ended by CR LF.
std::string CsvRow(const std::vector<std::string>& Fields);

class TReportFile {
public:
  // Makes the temporary file beside Target; raises Exception when it cannot.
  explicit TReportFile(const std::string& Target);
  ~TReportFile();  // an uncommitted report is removed: a run cut short leaves none
  TReportFile(const TReportFile&) = delete;
  TReportFile& operator=(const TReportFile&) = delete;

  void Write(std::string_view Bytes);
  // Flushes, then renames the file onto the target; raises Exception when it cannot.
  void Commit();

private:
  std::string Target_, Temp_;
  std::FILE* File_ = nullptr;
  bool Failed_ = false;
};
