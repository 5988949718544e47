#include "app/csv_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Exceptions.h"

std::string CsvField(std::string_view Text) {
  if (Text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(Text);
  std::string Out = "\"";
  for (char C : Text) {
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
  if (Fd < 0) throw Exception("Cannot create the report \"" + Target + "\". " + std::strerror(errno));
  // mkstemp makes it 0600; the report is an ordinary file of the user's.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  ::fchmod(Fd, 0666 & ~Mask);
  Temp_ = Template;
  File_ = ::fdopen(Fd, "wb");
  if (!File_) {
    ::close(Fd);
    ::unlink(Temp_.c_str());
    throw Exception("Cannot create the report \"" + Target + "\". " + std::strerror(errno));
  }
}

TReportFile::~TReportFile() {
  if (File_) {
    std::fclose(File_);
    ::unlink(Temp_.c_str());
  }
}

void TReportFile::Write(std::string_view Bytes) {
  if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), File_) != Bytes.size()) Failed_ = true;
}

void TReportFile::Commit() {
  int Error = 0;
  if (std::fflush(File_) != 0 || Failed_) Error = errno ? errno : EIO;
  if (!Error && ::fsync(::fileno(File_)) != 0) Error = errno;
  std::FILE* F = File_;
  File_ = nullptr;
  if (std::fclose(F) != 0 && !Error) Error = errno;
  if (!Error && ::rename(Temp_.c_str(), Target_.c_str()) != 0) Error = errno;
  if (Error) {
    ::unlink(Temp_.c_str());
    throw Exception("Cannot write the report \"" + Target_ + "\". " + std::strerror(Error));
  }
}
