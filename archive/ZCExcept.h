#pragma once
// EZCException: the archive reader's one exception class.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>
#include "platform/Component.h"
#include "platform/Exceptions.h"

using TZCFormatArg = std::variant<std::string, int64_t>;

class EZCException : public Exception {
public:
  // Source may be null; a named source prefixes the text with "Name: ".
  EZCException(int32_t Code, const TComponent* Source);
  EZCException(int32_t Code, const TComponent* Source, const std::vector<TZCFormatArg>& Args);
  int32_t ErrorCode;
  int32_t NativeError;
};

// The final message for a code, as the constructors build it.
std::string ZCErrorText(int32_t Code, const TComponent* Source, const std::vector<TZCFormatArg>& Args);
