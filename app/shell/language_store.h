#pragma once
// The stored choice of the interface language (QSettings "Brannock"/"Quillet", value
// "Language", user scope with the system-wide file as fallback for reading). It is read
// once, at start-up.
#include <string>

inline constexpr char kLanguageValue[] = "Language";

// The stored value; "" when there is none or the store cannot be read. Raises
// ERegistryException "Invalid data type for 'Language'" when the value is not a string.
std::string ReadLanguage();
// Stores Value. Raises ERegistryException "Failed to set data for 'Language'" when the
// store cannot be written.
void StoreLanguage(const std::string& Value);
