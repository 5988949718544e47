#pragma once
// The server's answers: the index pages, the JADs, the JARs (whole or a byte range) and
// the install notifications. Only what the served tree opens is ever read.
#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "app/serve/install_notify.h"
#include "app/serve/jar_jad.h"
#include "app/serve/served_tree.h"

class TScratchFolder;

class TServeRequests {
public:
  TServeRequests(const TServedTree& Tree, TScratchFolder& Scratch, std::function<void(const std::string&)> Log)
      : Tree_(Tree), Scratch_(Scratch), Log_(std::move(Log)) {}

  // GET and HEAD of any path.
  void Get(const httplib::Request& Request, httplib::Response& Response);
  // POST of /notify/N.
  void Notify(const httplib::Request& Request, httplib::Response& Response);

private:
  void Index(const httplib::Request& Request, httplib::Response& Response, const std::vector<std::string>& Names);
  void Jar(const httplib::Request& Request, httplib::Response& Response, int Folder,
           const std::vector<std::string>& Names, const std::string& Name);
  void Jad(const httplib::Request& Request, httplib::Response& Response, int Folder,
           const std::vector<std::string>& Names, const std::string& Name);
  // What the index shows of a JAR, kept while the file stays the same.
  TJarJad Facts(int JarFd);

  const TServedTree& Tree_;
  TScratchFolder& Scratch_;
  std::function<void(const std::string&)> Log_;
  TNotifyTable Notify_;
  std::mutex FactsLock_;
  std::unordered_map<std::string, TJarJad> Facts_;  // by the file's identity
};

// The one range of a Range header that a JAR download answers ("bytes=A-B", "A-",
// "-N"), against a file of Size bytes.
enum class TRangeAnswer {
  raWhole,          // no range, several, or one this server does not take: 200, all of it
  raPart,           // 206, First ... Last
  raUnsatisfiable,  // 416
};
TRangeAnswer AnswerRange(const std::string& Header, int64_t Size, int64_t& First, int64_t& Last);

// The JAR of a folder's listing whose JAD is named Jad ("" when none): a JAD name may
// come from several JARs (Game.jar and Game.JAR), and the same one is always taken:
// STEM.jar, then STEM.JAR, then the first in the listing.
std::string JarForJad(const std::vector<TServedEntry>& Listing, const std::string& Jad);
