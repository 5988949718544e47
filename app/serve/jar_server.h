#pragma once
// The over-the-air server: a folder's JARs, their JADs (naming this server) and an
// index page, over HTTP, read-only; the phones' install notifications are answered and
// told. No Qt, no process-wide state: a test runs one on 127.0.0.1 inside itself.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/serve/connection_stream.h"

struct TServeSettings {
  std::string Folder;
  bool Recursive = false;
  size_t Workers = 32;      // connections served at once
  size_t Waiting = 128;     // connections queued beyond those; more are turned away (503)
  size_t KeepAliveRequests = 100;
  size_t NotifyBytes = 4096;  // the largest notification body taken
  TConnectionLimits Limits;
  // A line per request and per notification, from any worker (never two at once).
  std::function<void(const std::string& Line)> Log;
};

class TJarServer {
public:
  explicit TJarServer(TServeSettings Settings);
  ~TJarServer();  // stops as Stop() with no time to finish
  TJarServer(const TJarServer&) = delete;
  TJarServer& operator=(const TJarServer&) = delete;

  // Opens the folder and binds Address ("" : every IPv4 address) and Port (0: a free
  // one); Error says why not.
  bool Open(const std::string& Address, int Port, std::string& Error);
  int Port() const;
  // Serves on threads of its own until Stop.
  void Start();
  // Stops accepting at once, lets the transfers under way finish for Grace, then cuts
  // them; returns when every worker has ended.
  void Stop(std::chrono::milliseconds Grace);

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};
