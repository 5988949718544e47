#pragma once
// A JAR's catalogue hashes: CRC-32 (zlib), MD5 and SHA-1 (OpenSSL's libcrypto), all three
// fed from one read of the file. One hasher per worker: it keeps its buffer and its
// digest contexts from one JAR to the next.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileRead.h"

struct TJarHashes {
  int64_t Bytes = -1;  // how many bytes were hashed
  std::string Crc32, Md5, Sha1;  // lower-case hex
};

class TJarHasher {
public:
  TJarHasher();
  ~TJarHasher();
  TJarHasher(const TJarHasher&) = delete;
  TJarHasher& operator=(const TJarHasher&) = delete;

  // Hashes the file at Path (a regular file, read front to back once). Read says how the
  // read went; Hashes is filled only when it was read whole.
  // Folder: the open folder Path is a name in, or -1.
  TFileRead HashFile(int Folder, const std::string& Path, TJarHashes& Hashes);

  // The same over bytes in memory.
  TJarHashes HashBytes(const void* Data, size_t Size);

private:
  struct TState;
  void Start();
  void Add(const unsigned char* Data, size_t Size);
  void Finish(TJarHashes& Out);
  std::unique_ptr<TState> State_;
  std::vector<unsigned char> Buffer_;
};

// "what went wrong" for a read that did not end in rrRead, for the report.
std::string HashReadProblem(const TFileRead& Read);
