#pragma once
// Whole-file reads and writes of a JAD, as MakeJad does them.
#include <string>

// The file's bytes. Raises EFOpenError when it cannot be opened.
std::string ReadFileBytes(const std::string& Path);

// Bytes written over the file in place and cut to length; created when missing.
void WriteFileBytes(const std::string& Path, const std::string& Bytes);
