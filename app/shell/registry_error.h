#pragma once
// The errors of the two stored settings (the language value and the file manager's
// entry), worded as the registry's own: the value's name goes between the quotes, empty
// for an entry's default value.
#include <string>

#include "platform/Exceptions.h"

class ERegistryException : public Exception {
  using Exception::Exception;
};

inline ERegistryException FailedToSetData(const std::string& ValueName) {
  return ERegistryException("Failed to set data for '" + ValueName + "'");
}

inline ERegistryException InvalidDataType(const std::string& ValueName) {
  return ERegistryException("Invalid data type for '" + ValueName + "'");
}
