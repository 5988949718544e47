#include "platform/ConsoleOutput.h"

#include <cstdio>

void WriteStandardError(std::string_view Text) {
  std::fwrite(Text.data(), 1, Text.size(), stderr);
  std::fflush(stderr);
}
