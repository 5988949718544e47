#pragma once
// The mask rules as a plain recursion that tries every split without memory: the
// yardstick the matcher is tested, fuzzed and timed against. Exponential in the stars,
// so only for short names and masks with few stars.
#include <cstdint>
#include <cstring>

#include "archive/ZCStrFunc.h"

// "*.*" and "*" match anything; characters compare by SameCharNoCase.
inline bool ReferenceMatch(const char* Name, const char* Mask) {
  if (std::strcmp(Mask, "*.*") == 0) return true;
  for (;;) {
    if (std::strcmp(Mask, "*") == 0) return true;
    if (*Name == 0) return *Mask == 0;
    if (*Mask == '*') {
      const size_t Left = std::strlen(Name);
      for (size_t K = 0; K < Left; ++K)
        if (ReferenceMatch(Name + K, Mask + 1)) return true;
      return false;
    }
    if (*Mask != '?' && !SameCharNoCase(static_cast<uint8_t>(*Name), static_cast<uint8_t>(*Mask))) return false;
    ++Name;
    ++Mask;
  }
}
