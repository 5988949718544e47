#include "platform/ListenSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/NetAddresses.h"

bool TListenSocket::Bind(const std::string& Address, int Port, std::string& Error) {
  sockaddr_storage Storage = {};
  socklen_t Length = 0;
  int Family = AF_INET;
  if (Address.empty() || IsIpv4Literal(Address)) {
    auto* A = reinterpret_cast<sockaddr_in*>(&Storage);
    A->sin_family = AF_INET;
    A->sin_port = htons(static_cast<uint16_t>(Port));
    A->sin_addr.s_addr = htonl(INADDR_ANY);
    if (!Address.empty()) ::inet_pton(AF_INET, Address.c_str(), &A->sin_addr);
    Length = sizeof *A;
  } else if (IsIpv6Literal(Address)) {
    auto* A = reinterpret_cast<sockaddr_in6*>(&Storage);
    A->sin6_family = Family = AF_INET6;
    A->sin6_port = htons(static_cast<uint16_t>(Port));
    ::inet_pton(AF_INET6, Address.c_str(), &A->sin6_addr);
    Length = sizeof *A;
  } else {
    Error = "\"" + Address + "\" is not an IP address";
    return false;
  }
  TFd Fd(::socket(Family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!Fd.Valid()) {
    Error = std::strerror(errno);
    return false;
  }
  const int On = 1;
  ::setsockopt(Fd.Get(), SOL_SOCKET, SO_REUSEADDR, &On, sizeof On);
  if (Family == AF_INET6) ::setsockopt(Fd.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &On, sizeof On);  // only where told
  if (::bind(Fd.Get(), reinterpret_cast<sockaddr*>(&Storage), Length) != 0 || ::listen(Fd.Get(), 64) != 0) {
    Error = std::strerror(errno);
    return false;
  }
  Length = sizeof Storage;
  if (::getsockname(Fd.Get(), reinterpret_cast<sockaddr*>(&Storage), &Length) != 0) {
    Error = std::strerror(errno);
    return false;
  }
  Port_ = ntohs(Family == AF_INET ? reinterpret_cast<sockaddr_in*>(&Storage)->sin_port
                                  : reinterpret_cast<sockaddr_in6*>(&Storage)->sin6_port);
  Fd_ = std::move(Fd);
  return true;
}

void TListenSocket::AcceptLoop(const std::atomic<bool>& Stopping, const std::function<void(int Socket)>& Take) {
  while (!Stopping && Fd_.Valid()) {
    pollfd P = {Fd_.Get(), POLLIN, 0};
    if (::poll(&P, 1, 100) <= 0) continue;
    const int Socket = ::accept4(Fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (Socket < 0) {
      // Out of descriptors or memory: the waiting connections stay queued meanwhile.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;  // one that went away before it was taken (ECONNABORTED...) ends nothing
    }
    const int On = 1;
    ::setsockopt(Socket, IPPROTO_TCP, TCP_NODELAY, &On, sizeof On);
    Take(Socket);
  }
}

void SendWithoutWaiting(int Socket, const std::string& Bytes) {
  (void)::send(Socket, Bytes.data(), Bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void ShutDownSocket(int Socket) { ::shutdown(Socket, SHUT_RDWR); }

void CloseSocket(int Socket) { ::close(Socket); }
