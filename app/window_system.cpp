#include "app/window_system.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/Environment.h"

namespace {

// The plugin name of an entry: "vnc:size=800x600" is the plugin "vnc" with an option.
std::string PluginKey(const std::string& Entry) { return Entry.substr(0, Entry.find(':')); }

// Where Qt looks for platform plugins, as QGuiApplication does.
QStringList PlatformPluginFolders() {
  QStringList Folders;
  const std::string Own = EnvValue("QT_QPA_PLATFORM_PLUGIN_PATH");
  if (!Own.empty()) Folders << QString::fromLocal8Bit(Own.c_str());
  for (const QString& P : QString::fromLocal8Bit(EnvValue("QT_PLUGIN_PATH").c_str()).split(':', Qt::SkipEmptyParts))
    Folders << P + "/platforms";
  Folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
  return Folders;
}

// A plugin's keys are in its metadata, which is read without loading the library.
bool PluginInstalled(const std::string& Key) {
  const QString Wanted = QString::fromStdString(Key);
  for (const QString& Folder : PlatformPluginFolders()) {
    const QDir Dir(Folder);
    for (const QString& File : Dir.entryList({"*.so"}, QDir::Files)) {
      const QJsonObject Meta = QPluginLoader(Dir.filePath(File)).metaData().value("MetaData").toObject();
      for (const QJsonValue& K : Meta.value("Keys").toArray())
        if (K.toString().compare(Wanted, Qt::CaseInsensitive) == 0) return true;
    }
  }
  return false;
}

// A display that takes the connection but never answers (a stopped server, a dead SSH
// forward) would hold xcb_connect, and Qt after it, for ever.
constexpr auto kXAnswerTime = std::chrono::seconds(2);

// The X connection, made on a thread of its own so that the wait has a limit; a thread
// still waiting then is left to itself (it holds nothing of ours) and ends the connection
// if it ever comes. TimedOut tells a silent display from one that refused.
std::shared_ptr<void> XConnection(bool& TimedOut) {
  struct TTry {
    std::mutex Lock;
    std::condition_variable Done;
    bool Answered = false, Abandoned = false;
    xcb_connection_t* Connection = nullptr;
  };
  const auto Try = std::make_shared<TTry>();
  std::thread([Try] {
    xcb_connection_t* C = xcb_connect(nullptr, nullptr);
    const std::lock_guard<std::mutex> Hold(Try->Lock);
    if (Try->Abandoned) {
      xcb_disconnect(C);
      return;
    }
    Try->Connection = C;
    Try->Answered = true;
    Try->Done.notify_one();
  }).detach();
  std::unique_lock<std::mutex> Hold(Try->Lock);
  TimedOut = !Try->Done.wait_for(Hold, kXAnswerTime, [&] { return Try->Answered; });
  if (TimedOut) {
    Try->Abandoned = true;
    return nullptr;
  }
  xcb_connection_t* C = Try->Connection;
  if (xcb_connection_has_error(C) != 0) {
    xcb_disconnect(C);
    return nullptr;
  }
  return std::shared_ptr<void>(C, [](void* P) { xcb_disconnect(static_cast<xcb_connection_t*>(P)); });
}

// libwayland reports a failed connection on standard error; the probe's failure is ours
// to report, so its lines are dropped while it runs.
bool gProbing = false;
void WaylandLog(const char* Format, va_list Args) {
  if (!gProbing) std::vfprintf(stderr, Format, Args);
}

std::shared_ptr<void> WaylandConnection() {
  wl_log_set_handler_client(WaylandLog);
  gProbing = true;
  wl_display* D = wl_display_connect(nullptr);
  gProbing = false;
  if (!D) return nullptr;
  return std::shared_ptr<void>(D, [](void* P) { wl_display_disconnect(static_cast<wl_display*>(P)); });
}

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

}  // namespace

std::vector<std::string> PlatformCandidates() {
  std::vector<std::string> Out;
  const std::string Chosen = EnvValue("QT_QPA_PLATFORM");
  if (!Chosen.empty()) {
    size_t From = 0;
    for (;;) {
      const size_t To = Chosen.find(';', From);
      const std::string Entry = Chosen.substr(From, To == std::string::npos ? std::string::npos : To - From);
      if (!Entry.empty()) Out.push_back(Entry);
      if (To == std::string::npos) break;
      From = To + 1;
    }
    return Out;
  }
  if (!EnvValue("WAYLAND_DISPLAY").empty() || EnvValue("XDG_SESSION_TYPE") == "wayland") Out.push_back("wayland");
  if (!EnvValue("DISPLAY").empty()) Out.push_back("xcb");
  return Out;
}

TWindowSystem FindWindowSystem() {
  TWindowSystem Found;
  const std::vector<std::string> Candidates = PlatformCandidates();
  if (Candidates.empty()) {
    Found.Why = "DISPLAY and WAYLAND_DISPLAY are not set";
    return Found;
  }
  std::string Why;
  for (const std::string& Entry : Candidates) {
    const std::string Key = PluginKey(Entry);
    std::string Failure;
    std::shared_ptr<void> Connection;
    bool Silent = false;
    if (!PluginInstalled(Key))
      Failure = "no Qt platform plugin " + Quoted(Key);
    else if (Key == "xcb" && !(Connection = XConnection(Silent)))
      Failure = EnvValue("DISPLAY").empty() ? "DISPLAY is not set"
                : "the X display " + Quoted(EnvValue("DISPLAY")) +
                      (Silent ? " does not answer within " + std::to_string(kXAnswerTime.count()) + " s"
                              : " does not answer");
    else if (Key.rfind("wayland", 0) == 0 && !(Connection = WaylandConnection()))
      Failure = "no Wayland compositor at " + Quoted(EnvValue("WAYLAND_DISPLAY").empty() ? "wayland-0" : EnvValue("WAYLAND_DISPLAY"));
    if (Failure.empty()) {
      Found.Platform = Entry;
      Found.Connection = std::move(Connection);
      return Found;
    }
    Why += (Why.empty() ? "" : "; ") + Failure;
  }
  Found.Why = Why;
  return Found;
}
