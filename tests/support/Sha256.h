#pragma once
// Test-only: SHA-256 of a byte string, as lower-case hex (to compare with hashlib).
#include <string>

std::string Sha256Hex(const std::string& Data);
