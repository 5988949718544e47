#include "app/serve/connection_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ListenSocket.h"
#include "platform/SocketIo.h"

namespace {

int Milliseconds(std::chrono::steady_clock::duration D) {
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(D).count();
  return static_cast<int>(std::clamp<long long>(Ms, 0, 1 << 30));
}

}  // namespace

TConnectionStream::TConnectionStream(int Socket, const TConnectionLimits& Limits, const std::atomic<bool>& Stopping)
    : Socket_(Socket), Limits_(Limits), Stopping_(Stopping), Deadline_(Clock::now() + Limits.Request) {}

bool TConnectionStream::WaitForRequest(bool First) {
  if (Begin_ < End_) return !Stopping_;
  const Clock::time_point Until = Clock::now() + (First ? Limits_.FirstRequest : Limits_.KeepAlive);
  while (!Stopping_) {
    const Clock::time_point Now = Clock::now();
    if (Now >= Until) return false;
    const int Ready = WaitForSocket(Socket_, TSocketWait::swRead, std::min(100, Milliseconds(Until - Now)));
    if (Ready > 0) return true;  // data, or the client's close, which the read then sees
    if (Ready < 0 && errno != EINTR) return false;
  }
  return false;
}

void TConnectionStream::BeginRequest() {
  Deadline_ = Clock::now() + Limits_.Request;
  Taken_ = 0;
}

bool TConnectionStream::WaitReadable() const {
  for (;;) {
    const Clock::time_point Now = Clock::now();
    if (Now >= Deadline_) {
      Dropped_ = "the request did not arrive in time";
      return false;
    }
    const int Ready = WaitForSocket(Socket_, TSocketWait::swRead, Milliseconds(Deadline_ - Now));
    if (Ready > 0) return true;
    if (Ready < 0 && errno != EINTR) return false;
  }
}

bool TConnectionStream::Fill() {
  if (!WaitReadable()) return false;
  for (;;) {
    const int64_t N = ReceiveFromSocket(Socket_, Buffer_, sizeof Buffer_, false);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Begin_ = 0;
    End_ = static_cast<size_t>(N);
    return true;
  }
}

bool TConnectionStream::is_readable() const { return Begin_ < End_ || WaitReadable(); }

bool TConnectionStream::is_writable() const {
  bool Broken = false;
  return WaitForSocket(Socket_, TSocketWait::swWrite, Milliseconds(Limits_.Write), &Broken) > 0 && !Broken;
}

ssize_t TConnectionStream::read(char* Buffer, size_t Size) {
  if (Taken_ >= Limits_.RequestBytes) {
    Dropped_ = "the request was larger than " + std::to_string(Limits_.RequestBytes) + " bytes";
    return -1;
  }
  if (Begin_ == End_ && !Fill()) return Dropped_.empty() ? 0 : -1;
  const size_t N = std::min({Size, End_ - Begin_, Limits_.RequestBytes - Taken_});
  std::memcpy(Buffer, Buffer_ + Begin_, N);
  Begin_ += N;
  Taken_ += N;
  return static_cast<ssize_t>(N);
}

ssize_t TConnectionStream::write(const char* Buffer, size_t Size) {
  size_t Done = 0;
  while (Done < Size) {
    const int Ready = WaitForSocket(Socket_, TSocketWait::swWrite, Milliseconds(Limits_.Write));
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) {
      if (Ready == 0) Dropped_ = "the client took nothing for " + std::to_string(Limits_.Write.count() / 1000) + " s";
      return -1;
    }
    const int64_t N = SendToSocket(Socket_, Buffer + Done, Size - Done);
    if (N < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return -1;
    }
    Done += static_cast<size_t>(N);
    Written_ += static_cast<uint64_t>(N);
  }
  return static_cast<ssize_t>(Done);
}

void TConnectionStream::get_remote_ip_and_port(std::string& Ip, int& Port) const { PeerAddressOf(Socket_, Ip, Port); }

void TConnectionStream::get_local_ip_and_port(std::string& Ip, int& Port) const { LocalAddressOf(Socket_, Ip, Port); }

void LingeringClose(int Socket) {
  ShutDownSending(Socket);
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  char Sink[4096];
  size_t Drained = 0;
  while (Drained < 256 * 1024) {
    const auto Now = std::chrono::steady_clock::now();
    if (Now >= Until) break;
    if (WaitForSocket(Socket, TSocketWait::swRead, Milliseconds(Until - Now)) <= 0) break;
    const int64_t N = ReceiveFromSocket(Socket, Sink, sizeof Sink, true);
    if (N <= 0) break;
    Drained += static_cast<size_t>(N);
  }
  CloseSocket(Socket);
}
