#include "platform/TerminalLine.h"

#include <cstdio>

std::string TerminalLine(const std::string& Text) {
  std::string Line;
  Line.reserve(Text.size() + 1);
  for (size_t I = 0; I < Text.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C == '\r' || C == '\n') {
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
      Line += ' ';
    } else if (C == '\t') {
      Line += "\\t";
    } else if (C < 0x20 || C == 0x7F) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
      Line += Hex;
    } else {
      Line += static_cast<char>(C);
    }
  }
  return Line;
}
