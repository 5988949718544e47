#pragma once
// One client connection as cpp-httplib reads and writes it, with the limits its own
// socket stream lacks: a request (line, headers and body) must arrive whole within a
// time and a number of bytes, or the connection is dropped; a write that finds no room
// for the write time drops it too. A client that sends one byte a second, or an endless
// header, so holds a worker for the request time at most.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

struct TConnectionLimits {
  std::chrono::milliseconds FirstRequest{5000};  // from the connection to the first byte
  std::chrono::milliseconds KeepAlive{5000};     // from an answer to the next request's first byte
  std::chrono::milliseconds Request{10000};      // from a request's first byte to its last
  std::chrono::milliseconds Write{10000};        // without any room to write
  size_t RequestBytes = 24 * 1024;               // request line, headers and body together
};

class TConnectionStream : public httplib::Stream {
public:
  TConnectionStream(int Socket, const TConnectionLimits& Limits, const std::atomic<bool>& Stopping);

  // Waits for the next request's first byte: false when none came in time, the client
  // closed, or the server is stopping.
  bool WaitForRequest(bool First);
  // The request's clock and byte count start.
  void BeginRequest();
  uint64_t Written() const { return Written_; }
  // Why the connection was dropped, "" when it was not.
  const std::string& Dropped() const { return Dropped_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* Buffer, size_t Size) override;
  ssize_t write(const char* Buffer, size_t Size) override;
  void get_remote_ip_and_port(std::string& Ip, int& Port) const override;
  void get_local_ip_and_port(std::string& Ip, int& Port) const override;
  socket_t socket() const override { return Socket_; }

private:
  using Clock = std::chrono::steady_clock;
  bool WaitReadable() const;  // within the request's time
  bool Fill();

  const int Socket_;
  const TConnectionLimits Limits_;
  const std::atomic<bool>& Stopping_;
  Clock::time_point Deadline_;
  size_t Taken_ = 0;  // bytes of this request handed to the parser
  uint64_t Written_ = 0;
  mutable std::string Dropped_;
  char Buffer_[4096];
  size_t Begin_ = 0, End_ = 0;
};

// Half-closes the connection and reads what the client still sends, for a second at
// most, so that a last answer is not lost to a reset; then closes it.
void LingeringClose(int Socket);
