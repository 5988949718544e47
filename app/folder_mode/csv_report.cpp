#include "app/folder_mode/csv_report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/jad/visible_text.h"
#include "platform/Exceptions.h"

namespace {

constexpr size_t kFlushBytes = 64 * 1024;

bool StartsFormula(std::string_view Text) {
  if (Text.empty()) return false;
  const char C = Text.front();
  return C == '=' || C == '+' || C == '-' || C == '@' || C == '\t' || C == '\r';
}

}  // namespace

std::string CsvField(std::string_view Text) {
  std::string Cell;
  if (StartsFormula(Text)) Cell += '\'';
  for (const unsigned char C : Text) {
    if (C < 0x20 || C == 0x7F) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
      Cell += Hex;
    } else {
      Cell += static_cast<char>(C);
    }
  }
  if (Cell.find_first_of(",\"") == std::string::npos) return Cell;
  std::string Out = "\"";
  for (const char C : Cell) {
    if (C == '"') Out += '"';
    Out += C;
  }
  Out += '"';
  return Out;
}

std::string CsvRow(const std::vector<std::string>& Fields) {
  std::string Out;
  for (size_t I = 0; I < Fields.size(); ++I) {
    if (I) Out += ',';
    Out += CsvField(Fields[I]);
  }
  Out += "\r\n";
  return Out;
}

namespace {

TAtomicOptions ReportOptions() {
  TAtomicOptions Options;
  Options.Mode = 0666;  // an ordinary file of the user's
  Options.Sync = true;
  return Options;
}

}  // namespace

TReportFile::TReportFile(const std::string& Target) : Target_(Target), File_(Target, ReportOptions()) {
  if (!File_.Begin())
    throw Exception("Cannot create the report \"" + VisibleText(Target) + "\". " + std::strerror(File_.Failure().Errno));
}

void TReportFile::Write(std::string_view Bytes) {
  if (Error_) return;  // the report is lost already; Commit says why
  Pending_.append(Bytes);
  if (Pending_.size() >= kFlushBytes) Flush();
}

void TReportFile::Flush() {
  if (!Error_ && !Pending_.empty() && !File_.Write(Pending_)) Error_ = File_.Failure().Errno ? File_.Failure().Errno : EIO;
  Pending_.clear();
}

void TReportFile::Commit() {
  Flush();
  int Error = Error_;
  if (!Error) {
    const TAtomicWrite Placed = File_.Commit();
    if (Placed.Result != TAtomicResult::arWritten) Error = Placed.Errno ? Placed.Errno : EIO;
  }
  if (Error) throw Exception("Cannot write the report \"" + VisibleText(Target_) + "\". " + std::strerror(Error));
}
