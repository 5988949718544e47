#pragma once
// The listening socket and its accept loop: bound only where told, and never given up
// because one connection failed on its way in.
#include <atomic>
#include <functional>
#include <string>

#include "platform/FileDescriptor.h"

class TListenSocket {
public:
  // Binds Address ("" : every IPv4 address; else an IPv4 or IPv6 literal) and Port (0:
  // any free one) and listens; Error says why not.
  bool Bind(const std::string& Address, int Port, std::string& Error);
  int Port() const { return Port_; }
  int Socket() const { return Fd_.Get(); }
  // Accepts until Stopping is set (looked at ten times a second), handing each new
  // connection's socket to Take, which owns it from then on.
  void AcceptLoop(const std::atomic<bool>& Stopping, const std::function<void(int Socket)>& Take);
  void Close() { Fd_.Close(); }

private:
  TFd Fd_;
  int Port_ = 0;
};

// Sends what fits into the socket's buffer now, without waiting (a last answer to a
// connection that is turned away).
void SendWithoutWaiting(int Socket, const std::string& Bytes);
// Ends the connection both ways: a thread blocked on it returns at once.
void ShutDownSocket(int Socket);
void CloseSocket(int Socket);
