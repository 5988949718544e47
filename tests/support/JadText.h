#pragma once
// The JAD the program makes: Head (a manifest's main section, each line ended with CR LF)
// and the two lines it adds for a JAR of Size bytes whose file name is Url.
#include <cstdint>
#include <string>

std::string JadOf(const std::string& Head, uint64_t Size, const std::string& Url);
// The same for the JAR file at Jar, its size read from it.
std::string JadOf(const std::string& Head, const std::string& Jar, const std::string& Url);
