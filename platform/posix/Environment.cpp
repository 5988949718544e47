#include "platform/Environment.h"

#include <cstdlib>

std::string EnvValue(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}
