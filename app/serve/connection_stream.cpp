#include "app/serve/connection_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

int Milliseconds(std::chrono::steady_clock::duration D) {
  const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(D).count();
  return static_cast<int>(std::clamp<long long>(Ms, 0, 1 << 30));
}

void AddressOf(const sockaddr_storage& A, std::string& Ip, int& Port) {
  char Text[INET6_ADDRSTRLEN] = {};
  if (A.ss_family == AF_INET) {
    const auto* V4 = reinterpret_cast<const sockaddr_in*>(&A);
    ::inet_ntop(AF_INET, &V4->sin_addr, Text, sizeof Text);
    Port = ntohs(V4->sin_port);
  } else if (A.ss_family == AF_INET6) {
    const auto* V6 = reinterpret_cast<const sockaddr_in6*>(&A);
    ::inet_ntop(AF_INET6, &V6->sin6_addr, Text, sizeof Text);
    Port = ntohs(V6->sin6_port);
  }
  Ip = Text;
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
    pollfd P = {Socket_, POLLIN, 0};
    const int Ready = ::poll(&P, 1, std::min(100, Milliseconds(Until - Now)));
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
    pollfd P = {Socket_, POLLIN, 0};
    const int Ready = ::poll(&P, 1, Milliseconds(Deadline_ - Now));
    if (Ready > 0) return true;
    if (Ready < 0 && errno != EINTR) return false;
  }
}

bool TConnectionStream::Fill() {
  if (!WaitReadable()) return false;
  for (;;) {
    const ssize_t N = ::recv(Socket_, Buffer_, sizeof Buffer_, 0);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Begin_ = 0;
    End_ = static_cast<size_t>(N);
    return true;
  }
}

bool TConnectionStream::is_readable() const { return Begin_ < End_ || WaitReadable(); }

bool TConnectionStream::is_writable() const {
  pollfd P = {Socket_, POLLOUT, 0};
  return ::poll(&P, 1, Milliseconds(Limits_.Write)) > 0 && !(P.revents & (POLLERR | POLLHUP));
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
    pollfd P = {Socket_, POLLOUT, 0};
    const int Ready = ::poll(&P, 1, Milliseconds(Limits_.Write));
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) {
      if (Ready == 0) Dropped_ = "the client took nothing for " + std::to_string(Limits_.Write.count() / 1000) + " s";
      return -1;
    }
    const ssize_t N = ::send(Socket_, Buffer + Done, Size - Done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (N < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return -1;
    }
    Done += static_cast<size_t>(N);
    Written_ += static_cast<uint64_t>(N);
  }
  return static_cast<ssize_t>(Done);
}

void TConnectionStream::get_remote_ip_and_port(std::string& Ip, int& Port) const {
  sockaddr_storage A = {};
  socklen_t L = sizeof A;
  if (::getpeername(Socket_, reinterpret_cast<sockaddr*>(&A), &L) == 0) AddressOf(A, Ip, Port);
}

void TConnectionStream::get_local_ip_and_port(std::string& Ip, int& Port) const {
  sockaddr_storage A = {};
  socklen_t L = sizeof A;
  if (::getsockname(Socket_, reinterpret_cast<sockaddr*>(&A), &L) == 0) AddressOf(A, Ip, Port);
}

void LingeringClose(int Socket) {
  ::shutdown(Socket, SHUT_WR);
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  char Sink[4096];
  size_t Drained = 0;
  while (Drained < 256 * 1024) {
    const auto Now = std::chrono::steady_clock::now();
    if (Now >= Until) break;
    pollfd P = {Socket, POLLIN, 0};
    if (::poll(&P, 1, Milliseconds(Until - Now)) <= 0) break;
    const ssize_t N = ::recv(Socket, Sink, sizeof Sink, MSG_DONTWAIT);
    if (N <= 0) break;
    Drained += static_cast<size_t>(N);
  }
  ::close(Socket);
}
