#include "support/JadText.h"

#include <filesystem>

std::string JadOf(const std::string& Head, uint64_t Size, const std::string& Url) {
  return Head + "MIDlet-Jar-Size: " + std::to_string(Size) + "\r\nMIDlet-Jar-URL: " + Url + "\r\n";
}

std::string JadOf(const std::string& Head, const std::string& Jar, const std::string& Url) {
  return JadOf(Head, static_cast<uint64_t>(std::filesystem::file_size(Jar)), Url);
}
