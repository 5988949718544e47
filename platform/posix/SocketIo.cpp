#include "platform/SocketIo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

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

int WaitForSocket(int Socket, TSocketWait For, int Milliseconds, bool* Broken) {
  pollfd P = {Socket, static_cast<short>(For == TSocketWait::swRead ? POLLIN : POLLOUT), 0};
  const int Ready = ::poll(&P, 1, Milliseconds);
  if (Broken) *Broken = Ready > 0 && (P.revents & (POLLERR | POLLHUP));
  return Ready;
}

int64_t ReceiveFromSocket(int Socket, char* Buffer, size_t Size, bool DontWait) {
  return ::recv(Socket, Buffer, Size, DontWait ? MSG_DONTWAIT : 0);
}

int64_t SendToSocket(int Socket, const char* Buffer, size_t Size) {
  return ::send(Socket, Buffer, Size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool PeerAddressOf(int Socket, std::string& Ip, int& Port) {
  sockaddr_storage A = {};
  socklen_t L = sizeof A;
  if (::getpeername(Socket, reinterpret_cast<sockaddr*>(&A), &L) != 0) return false;
  AddressOf(A, Ip, Port);
  return true;
}

bool LocalAddressOf(int Socket, std::string& Ip, int& Port) {
  sockaddr_storage A = {};
  socklen_t L = sizeof A;
  if (::getsockname(Socket, reinterpret_cast<sockaddr*>(&A), &L) != 0) return false;
  AddressOf(A, Ip, Port);
  return true;
}

void ShutDownSending(int Socket) { ::shutdown(Socket, SHUT_WR); }
