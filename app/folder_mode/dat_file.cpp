#include "app/folder_mode/dat_file.h"

#include <ctime>

#include "app/folder_mode/report_path.h"
#include "app/folder_mode/xml_writer.h"
#include "platform/FileServices.h"
#include "platform/Locale.h"

namespace {

std::string Now(const char* Format) {
  const std::time_t T = std::time(nullptr);
  char Out[64] = "";
  if (const std::tm* Local = std::localtime(&T)) std::strftime(Out, sizeof Out, Format, Local);
  return Out;
}

std::string BaseName(const std::string& Root) {
  std::string R = ReportPath(Root);
  while (R.size() > 1 && R.back() == '/') R.pop_back();
  const size_t Slash = R.rfind('/');
  const std::string Name = Slash == std::string::npos ? R : R.substr(Slash + 1);
  if (Name == "." || Name == "..") {  // the current folder's own name, or its parent's
    std::string Current = GetCurrentDir();
    if (Name == "..") Current = Current.substr(0, Current.rfind('/'));
    const std::string Last = Current.substr(Current.rfind('/') + 1);
    return Last.empty() ? Name : Last;
  }
  return Name.empty() ? R : Name;
}

}  // namespace

TDatFile::TDatFile(const std::string& Target, const std::string& Root) : File_(Target) {
  Prefix_ = ReportPath(Root);
  if (Prefix_.empty() || Prefix_.back() != '/') Prefix_ += '/';
  std::string Out;
  TXmlWriter X(Out);
  X.Declaration();
  X.Raw("<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">");
  X.Open("datafile");
  X.Open("header");
  const std::string Name = BaseName(Root);
  X.Element("name", Name);
  X.Element("description", Name + " (" + Now("%Y-%m-%d") + ")");
  X.Element("version", Now("%Y%m%d-%H%M%S"));
  X.Element("date", Now("%Y-%m-%d"));
  X.Element("author", "Quillet");
  X.Close();
  File_.Write(Out);
}

std::string TDatFile::Description(const TJarRow& Row, const std::string& FileName) {
  std::string Out;
  for (const std::string* Part : {&Row.Name, &Row.Vendor, &Row.Version})
    if (!Part->empty()) Out += (Out.empty() ? "" : " - ") + *Part;
  return Out.empty() ? FileName : Out;
}

void TDatFile::Add(const TJarRow& Row) {
  if (Row.Hashes.Sha1.empty() || Row.Path.empty()) return;
  const std::string FileName = Row.Path.substr(Row.Path.rfind('/') + 1);
  // Named by the path below the root without its extension: a tree's games stay apart.
  std::string Name = Row.Path.compare(0, Prefix_.size(), Prefix_) == 0 ? Row.Path.substr(Prefix_.size()) : Row.Path;
  if (Name.size() > 4 && SameAsciiIgnoreCase(std::string_view(Name).substr(Name.size() - 4), ".jar"))
    Name.resize(Name.size() - 4);
  if (!Names_.insert(Name).second) {
    const std::string Base = Name;
    for (int N = 2; !Names_.insert(Name = Base + " (" + std::to_string(N) + ")").second; ++N) {
    }
  }
  std::string Out;
  TXmlWriter X(Out);
  X.Open("datafile");  // the depth only: nothing is written for it
  Out.clear();
  X.Open("game", {{"name", Name}});
  X.Element("description", Description(Row, FileName));
  X.Empty("rom", {{"name", FileName},
                  {"size", std::to_string(Row.Hashes.Bytes)},
                  {"crc", Row.Hashes.Crc32},
                  {"md5", Row.Hashes.Md5},
                  {"sha1", Row.Hashes.Sha1}});
  X.Close();
  File_.Write(Out);
}

void TDatFile::Commit() {
  File_.Write("</datafile>\n");
  File_.Commit();
}
