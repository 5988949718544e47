// Finding local headers: where the data really lies, and the directory rebuilt from local
// headers when there is no end record.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "archive/ZCDirRead.h"
#include "archive/ZCDirectory.h"
#include "archive/ZCExcept.h"
#include "platform/Locale.h"

namespace {

constexpr int64_t kChunk = 65535;
constexpr int64_t kFirstChunk = 512;
constexpr int64_t kOverlap = 4;  // a signature cut by a chunk's end is seen in the next one

// The first 50 4B 03 04 that starts in [P, End - 3), or End.
const uint8_t* NextLocalSignature(const uint8_t* P, const uint8_t* End) {
#if defined(__SSE2__)
  // Deflated data holds a 0x50 every 256 bytes or so but "PK" only every 64 KiB: both
  // bytes tested at 64 places in one step skip nearly all of it (the rebuild, and a data
  // offset search whose first header does not match, read the file to its end).
  const __m128i First = _mm_set1_epi8(0x50), Second = _mm_set1_epi8(0x4B);
  auto Pairs = [&](const uint8_t* At) {
    const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At));
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At + 1));
    return _mm_and_si128(_mm_cmpeq_epi8(A, First), _mm_cmpeq_epi8(B, Second));
  };
  auto Bits = [](__m128i M) { return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(M))); };
  for (; End - P >= 65; P += 64) {
    const __m128i M0 = Pairs(P), M1 = Pairs(P + 16), M2 = Pairs(P + 32), M3 = Pairs(P + 48);
    if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(M0, M1), _mm_or_si128(M2, M3)))) continue;
    for (uint64_t Mask = Bits(M0) | Bits(M1) << 16 | Bits(M2) << 32 | Bits(M3) << 48; Mask; Mask &= Mask - 1) {
      const uint8_t* Q = P + __builtin_ctzll(Mask);
      if (End - Q >= 4 && Q[2] == 0x03 && Q[3] == 0x04) return Q;
    }
  }
#endif
  for (; End - P >= 4; ++P) {
    P = static_cast<const uint8_t*>(std::memchr(P, 0x50, static_cast<size_t>(End - P - 3)));
    if (!P) return End;
    if (P[1] == 0x4B && P[2] == 0x03 && P[3] == 0x04) return P;
  }
  return End;
}

// What a search is handed for each signature found: its position, and the bytes from
// there to the end of the chunk that holds it (Available of them, 4 at least).
using TCandidate = std::function<bool(int64_t At, const uint8_t* Bytes, int64_t Available)>;

// Scans forward from Start in chunks for 50 4B 03 04 and hands every match to Accept
// until it answers true. The answer is that position, or -1.
// Chunks start small and double up to kChunk: a search that ends near its start (the
// rebuild runs one per signature) then costs what it reads, not a whole chunk.
int64_t ScanForLocalSignature(TStream& Stream, int64_t Start, const TCandidate& Accept) {
  int64_t Size = Stream.Size();
  std::vector<uint8_t> Chunk;
  int64_t ChunkLength = kFirstChunk;
  int64_t ChunkStart = Start;
  while (ChunkStart < Size) {
    int64_t Want = std::min(ChunkLength, Size - ChunkStart);
    ChunkLength = std::min(ChunkLength * 2, kChunk);
    if (static_cast<int64_t>(Chunk.size()) < Want) Chunk.resize(static_cast<size_t>(Want));
    ZCSeekTo(Stream, ChunkStart);
    int64_t Got = Stream.Read(Chunk.data(), Want);
    if (Got <= 0) break;
    const uint8_t* Base = Chunk.data();
    const uint8_t* End = Base + Got;
    for (const uint8_t* P = Base; (P = NextLocalSignature(P, End)) != End; ++P)
      if (Accept(ChunkStart + (P - Base), P, End - P)) return ChunkStart + (P - Base);
    int64_t Next = ChunkStart + Got - kOverlap;
    if (Next <= ChunkStart) break;
    ChunkStart = Next;
  }
  return -1;
}

// Restores the stream's position when the search is done, however it ends.
class TKeepPosition {
public:
  explicit TKeepPosition(TStream& Stream) : Stream_(Stream), Position_(Stream.Position()) {}
  ~TKeepPosition() { Stream_.Seek(Position_, TSeekOrigin::soBeginning); }
  TKeepPosition(const TKeepPosition&) = delete;
  TKeepPosition& operator=(const TKeepPosition&) = delete;

private:
  TStream& Stream_;
  int64_t Position_;
};

// A header written ahead of its data (flag bit 3) leaves CRC and sizes 0 for the data
// descriptor to give: the jar tool, Ant and most J2ME build chains write every item so.
bool HoldsDescriptorZeros(const TLocalHeader& Local) {
  return (Local.Flags & 0x08) != 0 && Local.Crc32 == 0 && Local.CompressedSize == 0 && Local.UncompressedSize == 0;
}

// The fixed fields that MatchesFirstItem compares, besides the signature and the name.
// Zeros of a descriptor header stand for the directory's values; taken literally, no
// such JAR would ever match, so its open would read the whole file, and one with bytes
// in front of it would keep its offsets uncorrected and fail to extract.
bool SameFixedFields(const TLocalHeader& Local, const TDirItem& First) {
  const bool SameCrcAndSizes = HoldsDescriptorZeros(Local) ||
                               (Local.Crc32 == First.Crc32 && Local.CompressedSize == First.CompressedSize &&
                                Local.UncompressedSize == First.UncompressedSize);
  return SameCrcAndSizes && Local.VersionNeeded == First.VersionNeeded && Local.Flags == First.Flags &&
         Local.Method == First.Method && Local.ModTime == First.ModTime && Local.ModDate == First.ModDate;
}

}  // namespace

void TZCDirManager::FindDataOffset(int64_t Position) {
  if (EndRecord.TotalEntries == 0) {
    DataOffset = Position;
    return;
  }
  // A Zip64 directory may hold no items although the end record counts some.
  if (Items.Count() == 0) return;
  int64_t Start = Items.ItemRef(0).LocalHeaderOffset;
  TKeepPosition Keep(Stream);
  // When the first header does not match, nearly every later candidate is another item's
  // local header: its fixed fields tell it apart without MatchesFirstItem's own reads. A
  // candidate whose name would run past the end still goes there, to raise as it must.
  const TDirItem& First = Items.ItemRef(0);
  const int64_t Size = Stream.Size();
  auto Accept = [&](int64_t At, const uint8_t* Bytes, int64_t Available) {
    uint8_t Fixed[TLocalHeader::Size];
    const auto FixedSize = static_cast<int64_t>(TLocalHeader::Size);
    // The chunk holds the fixed part but where a chunk's end cuts it.
    const uint8_t* Header = Available >= FixedSize ? Bytes : nullptr;
    if (!Header && Size - At >= FixedSize && Stream.Seek(At, TSeekOrigin::soBeginning) == At &&
        Stream.Read(Fixed, FixedSize) == FixedSize)
      Header = Fixed;
    if (Header) {
      TLocalHeader Local;
      Local.Read(Header);
      if (At + FixedSize + Local.NameLength <= Size && !SameFixedFields(Local, First)) return false;
    }
    return MatchesFirstItem(At);
  };
  int64_t Found = ScanForLocalSignature(Stream, Start, Accept);
  if (Found >= 0) DataOffset = Found - Start;
}

bool TZCDirManager::MatchesFirstItem(int64_t Position) {
  if (Items.Count() == 0) return false;
  TKeepPosition Keep(Stream);
  if (Stream.Size() - Position < static_cast<int64_t>(TLocalHeader::Size)) return false;
  uint8_t Fixed[TLocalHeader::Size];
  ZCSeekTo(Stream, Position);
  Stream.ReadBuffer(Fixed, sizeof Fixed);
  TLocalHeader Local;
  Local.Read(Fixed);
  std::string LocalName = ZCReadBytes(Stream, Local.NameLength);

  // Both names as stored: the directory's converted name (code page, slashes) would never
  // equal a local name in CP437 or with backslashes.
  const TDirItem& First = Items.ItemRef(0);
  return Local.Signature == LOCAL_HEADER_SIGNATURE && SameAsciiIgnoreCase(LocalName, First.StoredName) &&
         SameFixedFields(Local, First);
}

int64_t TZCDirManager::FindLocalHeader(int64_t Start) {
  TKeepPosition Keep(Stream);
  int64_t Found = ScanForLocalSignature(Stream, Start, [](int64_t, const uint8_t*, int64_t) { return true; });
  if (Found < 0 || Stream.Size() - Found < static_cast<int64_t>(TLocalHeader::Size)) return -1;
  return Found;
}

void TZCDirManager::ScanLocalHeaders() {
  // The positions first, so that the items are made once, in an array of their exact size.
  // Each search starts just after the last signature: item data is not skipped.
  std::vector<int64_t> Found;
  for (int64_t Pos = FindLocalHeader(0); Pos != -1; Pos = FindLocalHeader(Pos + 4)) Found.push_back(Pos);
  if (Found.empty()) throw EZCException(35, nullptr);

  int64_t Size = Stream.Size();
  // Names never share bytes: one that starts inside a name already read stays empty.
  // Signatures may lie every 4 bytes, each header claiming up to 64 KiB of name from the
  // bytes that follow; read overlapping, they would take the square of the file in memory.
  int64_t NamesEnd = 0;
  Items.Reserve(static_cast<int32_t>(std::min<size_t>(Found.size(), INT32_MAX)));
  for (int64_t Pos : Found) {
    uint8_t Fixed[TLocalHeader::Size];
    ZCSeekTo(Stream, Pos);
    Stream.ReadBuffer(Fixed, sizeof Fixed);
    TLocalHeader Local;
    Local.Read(Fixed);

    TDirItem Item;
    Item.Signature = CENTRAL_HEADER_SIGNATURE;
    Item.VersionMadeBy = Local.VersionNeeded;
    Item.VersionNeeded = Local.VersionNeeded;
    Item.Flags = Local.Flags;
    Item.Method = Local.Method;
    Item.ModTime = Local.ModTime;
    Item.ModDate = Local.ModDate;
    Item.Crc32 = Local.Crc32;
    Item.CompressedSize = Local.CompressedSize;
    Item.UncompressedSize = Local.UncompressedSize;
    Item.NameLength = Local.NameLength;
    Item.ExtraLength = Local.ExtraLength;
    // Without a directory an empty item cannot be told from a folder; it is taken as one.
    Item.ExternalAttr = Local.UncompressedSize != 0 ? 0x20 : 0x10;
    Item.LocalHeaderOffset = static_cast<uint32_t>(Pos);
    int64_t NameAt = Pos + static_cast<int64_t>(TLocalHeader::Size);
    if (Local.NameLength != 0 && Size - NameAt >= Local.NameLength && NameAt >= NamesEnd) {
      Item.StoredName = ZCReadBytes(Stream, Local.NameLength);
      Item.ItemName = ZCItemName(Item.StoredName);
      NamesEnd = NameAt + Local.NameLength;
    }
    Items.Append(std::move(Item));
  }
}

void TZCDirManager::ApplyDataOffset() {
  uint32_t Offset = static_cast<uint32_t>(DataOffset);
  for (int32_t I = 0; I < Items.Count(); ++I) {
    TDirItem& Item = Items.ItemRef(I);
    if ((Item.ExternalAttr & 0x10) == 0) Item.LocalHeaderOffset += Offset;  // wraps at 32 bits
  }
}
