// The zlib trailer behind an item's deflate data, checked by the decoder itself: over
// output that earlier chunks have already written, and cut in two by a chunk's end.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "archive/ZCExcept.h"
#include "support/CaskProbe.h"

namespace {

constexpr size_t MiB = 1048576;

// Raw deflate data made of stored blocks: exactly Plain.size() + 5 per block bytes long.
ZipBytes StoredDeflate(const std::string& Plain, size_t BlockSize = 65535) {
  ZipBytes Out;
  size_t At = 0;
  do {
    size_t N = std::min(BlockSize, Plain.size() - At);
    bool Final = At + N == Plain.size();
    Out.push_back(Final ? 1 : 0);
    Out.push_back(static_cast<uint8_t>(N));
    Out.push_back(static_cast<uint8_t>(N >> 8));
    Out.push_back(static_cast<uint8_t>(~N));
    Out.push_back(static_cast<uint8_t>(~N >> 8));
    Out.insert(Out.end(), Plain.begin() + static_cast<std::ptrdiff_t>(At),
               Plain.begin() + static_cast<std::ptrdiff_t>(At + N));
    At += N;
  } while (At < Plain.size());
  return Out;
}

void AppendAdler(ZipBytes& P, const std::string& Plain, uint32_t Change) {
  uint32_t Adler = static_cast<uint32_t>(
      adler32_z(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(Plain.data()), Plain.size()));
  Adler ^= Change;
  for (int Shift = 24; Shift >= 0; Shift -= 8) P.push_back(static_cast<uint8_t>(Adler >> Shift));
}

struct TrailerCase {
  const char* Name;
  std::string Plain;
  bool Stored;      // stored blocks, so that the deflate data's length is known
  uint32_t Change;  // XOR into the trailer: 0 leaves it matching
  size_t After;     // bytes behind the trailer
  bool Answer;
};

std::vector<TrailerCase> Cases() {
  // 16 stored blocks: the deflate data ends 2 bytes before the first chunk does, so the
  // trailer's first two bytes are in one chunk and its last two in the next.
  const std::string Straddling = NoiseBytes(MiB - 2 - 16 * 5, 3);
  const std::string ThreeChunks = NoiseBytes(3000000, 9);
  return {
      {"matching trailer after three chunks of output", ThreeChunks, false, 0, 10, true},
      {"matching trailer, nothing behind it, after three chunks", ThreeChunks, false, 0, 0, true},
      {"wrong trailer after three chunks of output", ThreeChunks, false, 1, 10, false},
      {"wrong trailer in its first byte", ThreeChunks, false, 0x80000000u, 0, false},
      {"matching trailer cut by the end of the first chunk", Straddling, true, 0, 3, true},
      {"wrong trailer cut by the end of the first chunk", Straddling, true, 0x100, 3, false},
  };
}

ZipBytes Packed(const TrailerCase& C) {
  ZipBytes P = C.Stored ? StoredDeflate(C.Plain) : ZipBuilder::Deflated(AsBytes(C.Plain));
  AppendAdler(P, C.Plain, C.Change);
  P.insert(P.end(), C.After, 0x5A);
  return P;
}

TEST(DecodeTrailer, CheckedOverEveryChunkOfOutput) {
  for (const TrailerCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    TCaskProbe Cask;
    ZipBuilder B;
    ZipBytes P = Packed(C);
    ASSERT_GT(P.size(), MiB);
    B.Add("x", C.Plain).Method(8, P);
    Cask.Open(B, Dir);
    TMemoryStream Out;
    Out.Write("ahead", 5);  // the item's output need not start at the stream's start
    EXPECT_EQ(Cask.Decode(0, Out), C.Answer);
    if (C.Answer) {
      ASSERT_EQ(static_cast<size_t>(Out.Size()), 5 + C.Plain.size());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(Out.Memory()) + 5, C.Plain.size()), C.Plain);
    }
  }
}

TEST(DecodeTrailer, ExtractedFileIsReadBackAndStaysWhole) {
  for (const TrailerCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    TCaskProbe Cask;
    ZipBuilder B;
    B.Add("x.bin", C.Plain).Method(8, Packed(C));
    Cask.Open(B, Dir);
    Cask.BaseDir = Dir.File("out");
    Cask.Options().CreateDirs = true;
    if (C.Answer) {
      Cask.ExtractByMask("*", 63, "");
      EXPECT_EQ(ReadWholeFile(Dir.File("out/x.bin")), C.Plain);
    } else {
      EXPECT_THROW(Cask.ExtractByMask("*", 63, ""), EZCException);
    }
  }
}

}  // namespace
