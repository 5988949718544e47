#pragma once
// Addresses as the server meets them: literals to check, and the machine's own.
#include <string>
#include <vector>

bool IsIpv4Literal(const std::string& Text);  // dotted quad only
bool IsIpv6Literal(const std::string& Text);  // without brackets

// The machine's addresses that a phone on the network can reach (no loopback, no IPv6
// link-local), IPv4 first; IPv6 ones only when WithIpv6.
std::vector<std::string> MachineAddresses(bool WithIpv6);
