#include "app/csv_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/visible_text.h"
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

TReportFile::TReportFile(const std::string& Target) : Target_(Target) {
  std::string Template = Target + ".XXXXXX";
  const int Fd = ::mkstemp(Template.data());
  if (Fd < 0) throw Exception("Cannot create the report \"" + VisibleText(Target) + "\". " + std::strerror(errno));
  File_ = TFd(Fd);
  Temp_ = Template;
  // mkstemp makes it 0600; the report is an ordinary file of the user's.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  ::fchmod(File_.Get(), 0666 & ~Mask);
}

TReportFile::~TReportFile() {
  if (!Ended_) {
    File_.Close();
    ::unlink(Temp_.c_str());
  }
}

void TReportFile::Write(std::string_view Bytes) {
  if (Error_) return;  // the report is lost already; Commit says why
  Pending_.append(Bytes);
  if (Pending_.size() >= kFlushBytes) Flush();
}

void TReportFile::Flush() {
  const int64_t Size = static_cast<int64_t>(Pending_.size());
  if (!Error_ && Size && WriteAll(File_.Get(), Pending_.data(), Size) != Size) Error_ = errno ? errno : EIO;
  Pending_.clear();
}

void TReportFile::Commit() {
  Flush();
  int Error = Error_;
  if (!Error && ::fsync(File_.Get()) != 0) Error = errno;
  if (!File_.Close() && !Error) Error = errno;
  if (!Error && ::rename(Temp_.c_str(), Target_.c_str()) != 0) Error = errno;
  if (Error) {
    ::unlink(Temp_.c_str());
    Ended_ = true;
    throw Exception("Cannot write the report \"" + VisibleText(Target_) + "\". " + std::strerror(Error));
  }
  Ended_ = true;
}
