#include "support/HttpProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

THttpConnection::THttpConnection(int Port) {
  Fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in A = {};
  A.sin_family = AF_INET;
  A.sin_port = htons(static_cast<uint16_t>(Port));
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (Fd_ >= 0 && ::connect(Fd_, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) {
    ::close(Fd_);
    Fd_ = -1;
  }
}

THttpConnection::~THttpConnection() {
  if (Fd_ >= 0) ::close(Fd_);
}

bool THttpConnection::Send(const std::string& Bytes) {
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::send(Fd_, Bytes.data() + Done, Bytes.size() - Done, MSG_NOSIGNAL);
    if (N <= 0) return false;
    Done += static_cast<size_t>(N);
  }
  return true;
}

THttpAnswer THttpConnection::Read(int Seconds, bool Head) {
  THttpAnswer Out;
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  bool Ended = false;
  const auto More = [&] {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Until - std::chrono::steady_clock::now());
    if (Left.count() <= 0) return false;
    pollfd P = {Fd_, POLLIN, 0};
    if (::poll(&P, 1, static_cast<int>(Left.count())) <= 0) return false;
    char Buffer[65536];
    const ssize_t N = ::recv(Fd_, Buffer, sizeof Buffer, 0);
    if (N <= 0) {
      Ended = true;
      return false;
    }
    Pending_.append(Buffer, static_cast<size_t>(N));
    return true;
  };
  size_t End;
  while ((End = Pending_.find("\r\n\r\n")) == std::string::npos)
    if (!More()) {
      Out.Closed = Ended;
      return Out;
    }
  const std::string Head_ = Pending_.substr(0, End);
  Pending_.erase(0, End + 4);
  size_t LineEnd = Head_.find("\r\n");
  const std::string StatusLine = Head_.substr(0, LineEnd);
  if (StatusLine.size() >= 12) Out.Status = std::atoi(StatusLine.c_str() + 9);
  while (LineEnd != std::string::npos) {
    const size_t Start = LineEnd + 2;
    LineEnd = Head_.find("\r\n", Start);
    const std::string Line = Head_.substr(Start, LineEnd == std::string::npos ? std::string::npos : LineEnd - Start);
    const size_t Colon = Line.find(':');
    if (Colon == std::string::npos) continue;
    std::string Name = Line.substr(0, Colon);
    for (char& C : Name) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    Out.Headers[Name] = Line.substr(Line.find_first_not_of(' ', Colon + 1) == std::string::npos
                                        ? Line.size()
                                        : Line.find_first_not_of(' ', Colon + 1));
  }
  if (Head) return Out;
  if (Out.Headers.count("content-length")) {
    const size_t Length = std::strtoull(Out.Headers["content-length"].c_str(), nullptr, 10);
    while (Pending_.size() < Length)
      if (!More()) break;
    Out.Body = Pending_.substr(0, Length);
    Pending_.erase(0, Out.Body.size());
  } else {
    while (More()) {
    }
    Out.Body = std::move(Pending_);
    Pending_.clear();
  }
  Out.Closed = Ended || (Out.Headers.count("connection") && Out.Headers["connection"] == "close");
  return Out;
}

bool THttpConnection::ClosedByServer(int Seconds) {
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  for (;;) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Until - std::chrono::steady_clock::now());
    if (Left.count() <= 0) return false;
    pollfd P = {Fd_, POLLIN, 0};
    if (::poll(&P, 1, static_cast<int>(Left.count())) <= 0) return false;
    char Buffer[4096];
    const ssize_t N = ::recv(Fd_, Buffer, sizeof Buffer, 0);
    if (N <= 0) return true;
  }
}

THttpAnswer Exchange(int Port, const std::string& Request, int Seconds) {
  THttpConnection C(Port);
  if (!C.Valid() || !C.Send(Request)) return {};
  return C.Read(Seconds, Request.compare(0, 5, "HEAD ") == 0);
}

THttpAnswer HttpGet(int Port, const std::string& Path, const std::string& Extra) {
  return Exchange(Port, "GET " + Path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port) + "\r\n" + Extra + "\r\n");
}
