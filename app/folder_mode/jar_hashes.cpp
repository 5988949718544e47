#include "app/folder_mode/jar_hashes.h"

#include <openssl/evp.h>
#include <zlib.h>

#include "platform/Exceptions.h"

namespace {

std::string Hex(const unsigned char* Data, size_t Size) {
  static const char Digits[] = "0123456789abcdef";
  std::string Out(Size * 2, '0');
  for (size_t I = 0; I < Size; ++I) {
    Out[2 * I] = Digits[Data[I] >> 4];
    Out[2 * I + 1] = Digits[Data[I] & 15];
  }
  return Out;
}

// The algorithm fetched once: an implicit fetch on every init costs a lookup per JAR.
struct TDigest {
  explicit TDigest(const char* Name) : Md(EVP_MD_fetch(nullptr, Name, nullptr)), Ctx(EVP_MD_CTX_new()) {
    if (!Md || !Ctx) throw Exception(std::string("The ") + Name + " digest is not available (OpenSSL).");
  }
  ~TDigest() {
    EVP_MD_CTX_free(Ctx);
    EVP_MD_free(Md);
  }
  TDigest(const TDigest&) = delete;
  TDigest& operator=(const TDigest&) = delete;
  EVP_MD* Md;
  EVP_MD_CTX* Ctx;
};

}  // namespace

struct TJarHasher::TState {
  TDigest Md5{"MD5"}, Sha1{"SHA1"};
  uLong Crc = 0;
  int64_t Bytes = 0;
};

TJarHasher::TJarHasher() : State_(std::make_unique<TState>()), Buffer_(1 << 18) {}
TJarHasher::~TJarHasher() = default;

void TJarHasher::Start() {
  TState& S = *State_;
  if (EVP_DigestInit_ex2(S.Md5.Ctx, S.Md5.Md, nullptr) != 1 || EVP_DigestInit_ex2(S.Sha1.Ctx, S.Sha1.Md, nullptr) != 1)
    throw Exception("A digest cannot be started (OpenSSL).");
  S.Crc = crc32_z(0, Z_NULL, 0);
  S.Bytes = 0;
}

void TJarHasher::Add(const unsigned char* Data, size_t Size) {
  TState& S = *State_;
  S.Crc = crc32_z(S.Crc, Data, Size);
  EVP_DigestUpdate(S.Md5.Ctx, Data, Size);
  EVP_DigestUpdate(S.Sha1.Ctx, Data, Size);
  S.Bytes += static_cast<int64_t>(Size);
}

void TJarHasher::Finish(TJarHashes& Out) {
  TState& S = *State_;
  unsigned char Digest[EVP_MAX_MD_SIZE];
  unsigned int Size = 0;
  EVP_DigestFinal_ex(S.Md5.Ctx, Digest, &Size);
  Out.Md5 = Hex(Digest, Size);
  EVP_DigestFinal_ex(S.Sha1.Ctx, Digest, &Size);
  Out.Sha1 = Hex(Digest, Size);
  const unsigned char Crc[4] = {static_cast<unsigned char>(S.Crc >> 24), static_cast<unsigned char>(S.Crc >> 16),
                                static_cast<unsigned char>(S.Crc >> 8), static_cast<unsigned char>(S.Crc)};
  Out.Crc32 = Hex(Crc, 4);
  Out.Bytes = S.Bytes;
}

TFileRead TJarHasher::HashFile(int Folder, const std::string& Path, TJarHashes& Hashes) {
  Start();
  const TFileRead Read =
      ReadFileInPieces(Folder, Path, Buffer_, [this](const unsigned char* Data, size_t Size) { Add(Data, Size); });
  TJarHashes Done;
  Finish(Done);
  if (Read.Result == TReadResult::rrRead) Hashes = std::move(Done);
  return Read;
}

TJarHashes TJarHasher::HashBytes(const void* Data, size_t Size) {
  Start();
  Add(static_cast<const unsigned char*>(Data), Size);
  TJarHashes Out;
  Finish(Out);
  return Out;
}

std::string HashReadProblem(const TFileRead& Read) {
  switch (Read.Result) {
    case TReadResult::rrRead: return "";
    case TReadResult::rrMissing: return "the JAR is gone";
    case TReadResult::rrNotAFile: return "the JAR is " + Read.Kind + " now";
    case TReadResult::rrTooBig: break;
    case TReadResult::rrFailed: return "the JAR cannot be read to hash it: " + SystemErrorText(Read.Errno);
  }
  return "the JAR cannot be read to hash it";
}
