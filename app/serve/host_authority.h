#pragma once
// The host and port that the server's absolute URLs name. A phone puts the address it
// typed in the Host header; anything else there (a user, a path, blanks, quotes) could
// put text of a stranger's choosing into a JAD, so only a hostname or an IP literal with
// an optional port is taken, else the address the request reached.
#include <string>

// True for "name", "name:port", "1.2.3.4[:port]" and "[v6][:port]" (port 1-65535);
// hostnames are letters, digits and hyphens in dot-separated labels of at most 63
// characters, 253 at most in all.
bool IsValidHostHeader(const std::string& Host);

// Host when it is valid, else LocalAddress (IPv6 in brackets, an IPv4-mapped one as
// IPv4) with ":" LocalPort unless that is 80.
std::string RequestAuthority(const std::string& Host, const std::string& LocalAddress, int LocalPort);
