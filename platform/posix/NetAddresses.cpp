#include "platform/NetAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

bool IsIpv4Literal(const std::string& Text) {
  in_addr A;
  return ::inet_pton(AF_INET, Text.c_str(), &A) == 1;
}

bool IsIpv6Literal(const std::string& Text) {
  in6_addr A;
  return ::inet_pton(AF_INET6, Text.c_str(), &A) == 1;
}

std::vector<std::string> MachineAddresses(bool WithIpv6) {
  std::vector<std::string> V4, V6;
  ifaddrs* List = nullptr;
  if (::getifaddrs(&List) != 0) return {};
  for (const ifaddrs* I = List; I; I = I->ifa_next) {
    if (!I->ifa_addr || !(I->ifa_flags & IFF_UP) || (I->ifa_flags & IFF_LOOPBACK)) continue;
    char Text[INET6_ADDRSTRLEN] = {};
    if (I->ifa_addr->sa_family == AF_INET) {
      const auto* A = reinterpret_cast<const sockaddr_in*>(I->ifa_addr);
      if (::inet_ntop(AF_INET, &A->sin_addr, Text, sizeof Text)) V4.push_back(Text);
    } else if (I->ifa_addr->sa_family == AF_INET6 && WithIpv6) {
      const auto* A = reinterpret_cast<const sockaddr_in6*>(I->ifa_addr);
      if (IN6_IS_ADDR_LINKLOCAL(&A->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&A->sin6_addr)) continue;
      if (::inet_ntop(AF_INET6, &A->sin6_addr, Text, sizeof Text)) V6.push_back(Text);
    }
  }
  ::freeifaddrs(List);
  for (auto* V : {&V4, &V6}) V->erase(std::unique(V->begin(), V->end()), V->end());
  V4.insert(V4.end(), V6.begin(), V6.end());
  return V4;
}
