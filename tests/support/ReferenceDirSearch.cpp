#include "support/ReferenceDirSearch.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "archive/ZCDirRead.h"

namespace {

std::vector<uint8_t> ReadAt(TStream& Stream, int64_t At, int64_t Count) {
  std::vector<uint8_t> Bytes(static_cast<size_t>(Count));
  Stream.Seek(At, TSeekOrigin::soBeginning);
  Stream.ReadBuffer(Bytes.data(), Count);
  return Bytes;
}

// Chunks of 65,535 bytes from Start; each one after a chunk without an answer starts 4
// bytes before that chunk's end. Found answers for a signature's position whether the
// search ends there.
int64_t ScanChunks(TStream& Stream, int64_t Start, const std::function<bool(int64_t)>& Found) {
  const int64_t Size = Stream.Size();
  int64_t Pos = Start;
  while (Pos < Size) {
    const int64_t ChunkStart = Pos;
    const int64_t Length = std::min<int64_t>(65535, Size - Pos);
    const std::vector<uint8_t> Chunk = ReadAt(Stream, ChunkStart, Length);
    for (int64_t I = 0; I + 4 <= Length; ++I)
      if (Chunk[I] == 0x50 && Chunk[I + 1] == 0x4B && Chunk[I + 2] == 0x03 && Chunk[I + 3] == 0x04 &&
          Found(ChunkStart + I))
        return ChunkStart + I;
    const int64_t Next = ChunkStart + Length - 4;
    if (Next <= ChunkStart) break;
    Pos = Next;
  }
  return -1;
}

}  // namespace

TReferenceEnd ReferenceFindEndRecord(TStream& Stream) {
  TReferenceEnd R;
  const int64_t Size = Stream.Size();
  const int64_t N = std::min<int64_t>(Size, 65600);
  const std::vector<uint8_t> B = ReadAt(Stream, Size - N, N);
  int64_t At = -1;
  for (int64_t I = N - 1; I >= 0; --I) {
    if (B[I] == 0x06 && I - 3 >= 0 && B[I - 1] == 0x05 && B[I - 2] == 0x4B && B[I - 3] == 0x50) {
      At = I - 3;
      break;
    }
  }
  if (At < 0 || Size - (Size - N + At) < 22) return R;
  R.Found = true;
  R.Record.Read(B.data() + At);
  R.Position = Size - N + At;
  if (R.Record.CommentLength != 0) {
    const int64_t From = At + 22;
    const int64_t Length = std::min<int64_t>(R.Record.CommentLength, N - From);
    R.Comment = ZCItemText(std::string(B.begin() + From, B.begin() + From + Length));
  }
  return R;
}

int64_t ReferenceFindLocalHeader(TStream& Stream, int64_t Start) {
  const int64_t Found = ScanChunks(Stream, Start, [](int64_t) { return true; });
  if (Found < 0 || Stream.Size() - Found < 30) return -1;
  return Found;
}

int64_t ReferenceDataOffset(TZCDirManager& Dir, int64_t Position) {
  if (Dir.EndRecord.TotalEntries == 0) return Position;
  if (Dir.Items.Count() == 0) return 0;
  const int64_t Start = Dir.Items.ItemRef(0).LocalHeaderOffset;
  const int64_t Found = ScanChunks(Dir.Stream, Start, [&](int64_t At) { return Dir.MatchesFirstItem(At); });
  return Found < 0 ? 0 : Found - Start;
}
