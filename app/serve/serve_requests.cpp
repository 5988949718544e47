#include "app/serve/serve_requests.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/jad/jad_compose.h"
#include "app/jad/jad_step.h"
#include "app/jad/jar_name.h"
#include "app/jad/visible_text.h"
#include "app/serve/host_authority.h"
#include "app/serve/index_page.h"
#include "app/serve/served_jad.h"
#include "app/serve/url_text.h"
#include "platform/FileDescriptor.h"
#include "platform/FileStatus.h"

namespace {

constexpr char kJadType[] = "text/vnd.sun.j2me.app-descriptor; charset=utf-8";
constexpr char kJarType[] = "application/java-archive";
constexpr char kNotFound[] = "Not found\n";

void NotFound(httplib::Response& Response) {
  Response.status = 404;
  Response.set_content(kNotFound, "text/plain; charset=utf-8");
}

std::string Origin(const httplib::Request& Request) {
  return "http://" + RequestAuthority(Request.get_header_value("Host"), Request.local_addr, Request.local_port);
}

// The identity of an open file's content as far as the index cares.
std::string Identity(int Fd) {
  TFileStatus St;
  if (!StatusOfOpen(Fd, St)) return "";
  return std::to_string(St.Device) + ":" + std::to_string(St.Inode) + ":" + std::to_string(St.Size) + ":" +
         std::to_string(St.ModifiedAt) + "." + std::to_string(St.ModifiedNanos);
}

std::vector<std::string> With(std::vector<std::string> Names, const std::string& Name) {
  Names.push_back(Name);
  return Names;
}

bool ParseCount(std::string_view Text, int64_t& Value) {
  if (Text.empty() || Text.size() > 18 || Text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  Value = std::strtoll(std::string(Text).c_str(), nullptr, 10);
  return true;
}

std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

}  // namespace

TRangeAnswer AnswerRange(const std::string& Header, int64_t Size, int64_t& First, int64_t& Last) {
  std::string_view H = Trim(Header);
  if (H.substr(0, 6) != "bytes=") return TRangeAnswer::raWhole;
  H = Trim(H.substr(6));
  if (H.find(',') != std::string_view::npos) return TRangeAnswer::raWhole;  // phones ask for one
  const size_t Dash = H.find('-');
  if (Dash == std::string_view::npos) return TRangeAnswer::raWhole;
  const std::string_view A = Trim(H.substr(0, Dash)), B = Trim(H.substr(Dash + 1));
  int64_t X = 0, Y = 0;
  if (A.empty()) {  // the last Y bytes
    if (!ParseCount(B, Y)) return TRangeAnswer::raWhole;
    if (Y == 0 || Size == 0) return TRangeAnswer::raUnsatisfiable;
    First = Size - std::min(Y, Size);
    Last = Size - 1;
    return TRangeAnswer::raPart;
  }
  if (!ParseCount(A, X)) return TRangeAnswer::raWhole;
  if (B.empty()) {
    Y = Size - 1;
  } else {
    if (!ParseCount(B, Y)) return TRangeAnswer::raWhole;
    if (Y < X) return TRangeAnswer::raWhole;  // not a valid range: the header is ignored
  }
  if (X >= Size) return TRangeAnswer::raUnsatisfiable;
  First = X;
  Last = std::min(Y, Size - 1);
  return TRangeAnswer::raPart;
}

std::string JarForJad(const std::vector<TServedEntry>& Listing, const std::string& Jad) {
  if (Jad.size() <= 4 || Jad.compare(Jad.size() - 4, 4, ".jad") != 0) return "";
  const std::string Stem = Jad.substr(0, Jad.size() - 4);
  std::string First;
  bool Lower = false, Upper = false;
  for (const TServedEntry& E : Listing) {
    if (E.IsFolder || JadPathFor(E.Name) != Jad) continue;
    if (First.empty()) First = E.Name;
    Lower = Lower || E.Name == Stem + ".jar";
    Upper = Upper || E.Name == Stem + ".JAR";
  }
  return Lower ? Stem + ".jar" : Upper ? Stem + ".JAR" : First;
}

TJarJad TServeRequests::Facts(int JarFd) {
  const std::string Key = Identity(JarFd);
  {
    std::lock_guard<std::mutex> Guard(FactsLock_);
    if (const auto It = Facts_.find(Key); It != Facts_.end() && !Key.empty()) return It->second;
  }
  TJarJad Made = ComposeJarJad(JarFd, Scratch_);
  Made.Jad.clear();  // the index needs only what it shows
  std::lock_guard<std::mutex> Guard(FactsLock_);
  if (Facts_.size() >= 100000) Facts_.clear();  // a bound, never reached by a real collection
  if (!Key.empty()) Facts_[Key] = Made;
  return Made;
}

void TServeRequests::Get(const httplib::Request& Request, httplib::Response& Response) {
  std::vector<std::string> Names;
  bool IsFolder = false;
  if (!SplitRequestPath(Request.path, Names, IsFolder)) return NotFound(Response);
  if (IsFolder || Names.empty()) return Index(Request, Response, Names);
  const std::string Last = Names.back();
  Names.pop_back();
  const TFd Folder = Tree_.OpenFolder(Names);
  if (!Folder.Valid()) return NotFound(Response);
  if (IsJarName(Last)) return Jar(Request, Response, Folder.Get(), Names, Last);
  if (Last.size() > 4 && Last.compare(Last.size() - 4, 4, ".jad") == 0)
    return Jad(Request, Response, Folder.Get(), Names, Last);
  // A folder named without its last "/".
  Names.push_back(Last);
  if (Tree_.OpenFolder(Names).Valid()) return Index(Request, Response, Names);
  NotFound(Response);
}

void TServeRequests::Index(const httplib::Request& Request, httplib::Response& Response,
                           const std::vector<std::string>& Names) {
  const TFd Folder = Tree_.OpenFolder(Names);
  if (!Folder.Valid()) return NotFound(Response);
  const std::vector<TServedEntry> Listing = Tree_.List(Folder.Get(), Names);

  TIndexPage Page;
  Page.Folder = UrlPath({}, true);
  for (const std::string& N : Names) Page.Folder += N + "/";
  if (!Names.empty()) Page.UpHref = UrlPath(std::vector<std::string>(Names.begin(), Names.end() - 1), true);
  const int64_t Count = static_cast<int64_t>(Listing.size());
  Page.Pages = static_cast<int>(std::max<int64_t>(1, (Count + kIndexPageEntries - 1) / kIndexPageEntries));
  int64_t Number = 1;
  if (Request.has_param("page") && !ParseCount(Request.get_param_value("page"), Number)) return NotFound(Response);
  if (Number < 1 || Number > Page.Pages) return NotFound(Response);
  Page.Page = static_cast<int>(Number);
  const std::string Here = UrlPath(Names, true);
  if (Page.Page > 1) Page.PreviousHref = Here + "?page=" + std::to_string(Page.Page - 1);
  if (Page.Page < Page.Pages) Page.NextHref = Here + "?page=" + std::to_string(Page.Page + 1);

  const size_t From = static_cast<size_t>(Page.Page - 1) * kIndexPageEntries;
  const size_t To = std::min(Listing.size(), From + kIndexPageEntries);
  for (size_t I = From; I < To; ++I) {
    const TServedEntry& E = Listing[I];
    TIndexEntry Entry;
    Entry.IsFolder = E.IsFolder;
    if (E.IsFolder) {
      Entry.Href = UrlPath(With(Names, E.Name), true);
      Entry.Title = E.Name + "/";
      Page.Entries.push_back(std::move(Entry));
      continue;
    }
    const TFd Jar = Tree_.OpenJar(Folder.Get(), Names, E.Name);
    if (!Jar.Valid()) continue;  // gone meanwhile
    const TJarJad Facts = this->Facts(Jar.Get());
    const std::string JadName = JarFileName(JadPathFor(E.Name));
    const bool OwnJad = JarForJad(Listing, JadName) == E.Name;
    const bool JadBeside = OwnJad && Tree_.OpenFile(Folder.Get(), Names, JadName).Valid();
    // The JAD when one can be served; else the JAR itself, which some phones install.
    Entry.Href = UrlPath(With(Names, OwnJad && (Facts.Made || JadBeside) ? JadName : E.Name), false);
    Entry.Title = Facts.Name.empty() ? E.Name : Facts.Name;
    if (!Facts.Version.empty()) Entry.Title += " " + Facts.Version;
    const int64_t Bytes = Facts.Bytes >= 0 ? Facts.Bytes : OpenFileSize(Jar.Get());
    Entry.Details = (Facts.Vendor.empty() ? "" : Facts.Vendor + ", ") + SizeText(Bytes);
    if (!Facts.Made && !JadBeside) Entry.Details += " (no JAD: " + Facts.Problem + ")";
    Page.Entries.push_back(std::move(Entry));
  }
  const bool Mobile = AcceptsXhtmlMp(Request.get_header_value("Accept"));
  Response.set_header("Vary", "Accept");
  Response.set_content(IndexPageText(Page),
                       Mobile ? "application/vnd.wap.xhtml+xml; charset=utf-8" : "text/html; charset=utf-8");
}

void TServeRequests::Jar(const httplib::Request& Request, httplib::Response& Response, int Folder,
                         const std::vector<std::string>& Names, const std::string& Name) {
  auto File = std::make_shared<TFd>(Tree_.OpenJar(Folder, Names, Name));
  if (!File->Valid()) return NotFound(Response);
  const int64_t Size = OpenFileSize(File->Get());
  if (Size < 0) return NotFound(Response);
  int64_t First = 0, Last = Size - 1;
  TRangeAnswer Answer = TRangeAnswer::raWhole;
  // A range of a file that may have changed since the phone's first part is not given.
  if (Request.has_header("Range") && !Request.has_header("If-Range"))
    Answer = AnswerRange(Request.get_header_value("Range"), Size, First, Last);
  Response.set_header("Accept-Ranges", "bytes");
  if (Answer == TRangeAnswer::raUnsatisfiable) {
    Response.status = 416;
    Response.set_header("Content-Range", "bytes */" + std::to_string(Size));
    Response.set_content("", "text/plain");
    return;
  }
  if (Answer == TRangeAnswer::raPart) {
    Response.status = 206;
    Response.set_header("Content-Range",
                        "bytes " + std::to_string(First) + "-" + std::to_string(Last) + "/" + std::to_string(Size));
  } else {
    First = 0;
    Last = Size - 1;
  }
  const int64_t Length = Last - First + 1;
  if (Length <= 0) {
    Response.set_content("", kJarType);
    return;
  }
  Response.set_content_provider(
      static_cast<size_t>(Length), kJarType,
      [File, First](size_t Offset, size_t Wanted, httplib::DataSink& Sink) {
        char Buffer[64 * 1024];
        const int64_t N = PReadAll(File->Get(), Buffer, static_cast<int64_t>(std::min(Wanted, sizeof Buffer)),
                                   First + static_cast<int64_t>(Offset));
        // A JAR cut short meanwhile: the connection ends rather than carry wrong bytes.
        if (N <= 0) return false;
        return Sink.write(Buffer, static_cast<size_t>(N));
      });
}

void TServeRequests::Jad(const httplib::Request& Request, httplib::Response& Response, int Folder,
                         const std::vector<std::string>& Names, const std::string& Name) {
  const std::string Stem = Name.substr(0, Name.size() - 4);
  std::string JarName = Stem + ".jar";
  TFd Jar = Tree_.OpenJar(Folder, Names, JarName);
  if (!Jar.Valid()) Jar = Tree_.OpenJar(Folder, Names, JarName = Stem + ".JAR");
  if (!Jar.Valid()) {
    JarName = JarForJad(Tree_.List(Folder, Names), Name);
    if (!JarName.empty()) Jar = Tree_.OpenJar(Folder, Names, JarName);
  }
  if (!Jar.Valid()) return NotFound(Response);

  std::string Text;
  int64_t Bytes = -1;
  const TFd Beside = Tree_.OpenFile(Folder, Names, Name);
  if (Beside.Valid() && ReadOpenFile(Beside.Get(), kMaxManifestBytes, Text)) {
    Bytes = OpenFileSize(Jar.Get());  // its own lines may be stale: set anew
  } else {
    TJarJad Made = ComposeJarJad(Jar.Get(), Scratch_);
    if (!Made.Made) {
      if (Log_) Log_("no JAD for " + VisibleText(Request.path) + ": " + VisibleText(Made.Problem));
      return NotFound(Response);
    }
    Text = std::move(Made.Jad);
    Bytes = Made.Bytes;
  }
  TJarJad Shown;
  ReadJadAttributes(Text, Shown);
  const std::string Relative = UrlPath(With(Names, JarName), false);
  const size_t Id = Notify_.Register(Relative, {Shown.Name.empty() ? JarName : Shown.Name, Shown.Version});
  const std::string Server = Origin(Request);
  Response.set_content(ServedJadText(Text, Bytes, Server + Relative, Server + "/notify/" + std::to_string(Id)),
                       kJadType);
}

void TServeRequests::Notify(const httplib::Request& Request, httplib::Response& Response) {
  const std::string Path = Request.path;
  int64_t Id = 0;
  ParseCount(std::string_view(Path).substr(std::min(Path.size(), sizeof "/notify/" - 1)), Id);
  TNotifiedApp App;
  std::string Who = "An application";
  if (Notify_.Find(static_cast<size_t>(Id), App)) Who = VisibleText(App.Name + (App.Version.empty() ? "" : " " + App.Version));
  std::string Client = Request.remote_addr;
  if (Client.compare(0, 7, "::ffff:") == 0) Client.erase(0, 7);
  if (Log_) Log_(Who + " on " + Client + ": " + InstallStatusText(Request.body));
  Response.status = 200;
  Response.set_content("", "text/plain");
}
