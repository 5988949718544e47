#include "app/serve/host_authority.h"

#include "platform/NetAddresses.h"

namespace {

bool IsLetterOrDigit(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

bool IsHostname(const std::string& Name) {
  if (Name.empty() || Name.size() > 253) return false;
  size_t Start = 0;
  for (;;) {
    const size_t Dot = Name.find('.', Start);
    const size_t End = Dot == std::string::npos ? Name.size() : Dot;
    const size_t Length = End - Start;
    if (Length == 0 || Length > 63) return false;
    if (Name[Start] == '-' || Name[End - 1] == '-') return false;
    for (size_t I = Start; I < End; ++I)
      if (!IsLetterOrDigit(Name[I]) && Name[I] != '-') return false;
    if (Dot == std::string::npos) return true;
    Start = Dot + 1;
  }
}

bool IsPort(const std::string& Port) {
  if (Port.empty() || Port.size() > 5 || Port[0] == '0') return false;
  for (const char C : Port)
    if (C < '0' || C > '9') return false;
  return std::stoi(Port) <= 65535;
}

}  // namespace

bool IsValidHostHeader(const std::string& Host) {
  std::string Name, Port;
  bool HasPort = false;
  if (!Host.empty() && Host[0] == '[') {
    const size_t Close = Host.find(']');
    if (Close == std::string::npos) return false;
    if (!IsIpv6Literal(Host.substr(1, Close - 1))) return false;
    const std::string Rest = Host.substr(Close + 1);
    if (Rest.empty()) return true;
    if (Rest[0] != ':') return false;
    return IsPort(Rest.substr(1));
  }
  const size_t Colon = Host.find(':');
  Name = Host.substr(0, Colon);
  if (Colon != std::string::npos) {
    HasPort = true;
    Port = Host.substr(Colon + 1);
  }
  if (HasPort && !IsPort(Port)) return false;
  return IsIpv4Literal(Name) || IsHostname(Name);
}

std::string RequestAuthority(const std::string& Host, const std::string& LocalAddress, int LocalPort) {
  if (IsValidHostHeader(Host)) return Host;
  std::string Address = LocalAddress;
  static const std::string kMapped = "::ffff:";
  if (Address.compare(0, kMapped.size(), kMapped) == 0 && IsIpv4Literal(Address.substr(kMapped.size())))
    Address.erase(0, kMapped.size());
  if (Address.find(':') != std::string::npos) Address = "[" + Address + "]";
  return LocalPort == 80 || LocalPort <= 0 ? Address : Address + ":" + std::to_string(LocalPort);
}
