// Entry data decoding: stored and deflated items, the traditional decryption, and the
// size and CRC-32 checks against the central directory.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>

#include "archive/ZCCrypt.h"
#include "archive/ZCRecords.h"
#include "archive/ZCZlibTrailer.h"
#include "archive/ZipCask.h"
#include "platform/Exceptions.h"
#include "platform/Prompts.h"

namespace {

constexpr int64_t kChunk = 1048576;  // packed bytes per chunk
constexpr size_t kHeaderRoom = 2;    // the zlib header in front of the first chunk
// One and a half chunks plus room for zlib, in whole 256-byte units: 1,573,120 bytes.
constexpr size_t kFirstOutput = (kChunk + kChunk / 2 + 12 + 255) / 256 * 256;
constexpr size_t kOutputGrowth = kChunk;
constexpr size_t kEncryptionHeader = 12;

struct TFreeDeleter {
  void operator()(uint8_t* P) const { std::free(P); }
};
using TOutputBuffer = std::unique_ptr<uint8_t, TFreeDeleter>;

}  // namespace

struct TZCDecodeState {
  TZCDecodeState(TStream& AArchive, TStream& AOutput, const TDirItem& AItem)
      : Archive(AArchive), Output(AOutput), Item(AItem) {}
  ~TZCDecodeState() {
    if (ZlibOpen) inflateEnd(&Zlib);
  }
  TZCDecodeState(const TZCDecodeState&) = delete;
  TZCDecodeState& operator=(const TZCDecodeState&) = delete;

  // Ends the inflate state once; false when zlib reports a failure.
  bool EndInflate() {
    ZlibOpen = false;
    return inflateEnd(&Zlib) >= 0;
  }
  bool LastChunk(int64_t Count) const { return PackedSize - Consumed == Count; }

  TStream& Archive;
  TStream& Output;
  const TDirItem& Item;
  bool Encrypted = false;
  TLocalHeader Local;
  int64_t PackedSize = 0;
  uint64_t DeclaredSize = 0;  // the uncompressed size the directory gives
  int64_t Consumed = 0;
  int64_t Written = 0;
  uint32_t Crc = 0;  // zlib's form of the register: the complement of the running value
  std::optional<TZCCryptKeys> Keys;
  std::unique_ptr<uint8_t[]> Input;  // one chunk, behind room for the zlib header
  z_stream Zlib{};
  bool ZlibOpen = false;
  // What DecodeChunk produced: points into Input (stored) or into OutputBuffer.
  const uint8_t* ChunkData = nullptr;
  int64_t ChunkLength = 0;
  TOutputBuffer OutputBuffer;
  int64_t OutputStart = 0;  // where the item's output begins in Output
  TZCZlibTrailer Trailer;
  bool TrailerChecked = false;
  bool Overflow = false;  // the item yielded more than its declared size
};

bool TZCBaseArchiver::DecodeItem(TStream& Archive, TStream& Output, const TDirItem& Item) {
  SkipFlag = false;
  TZCDecodeState S(Archive, Output, Item);
  S.Encrypted = (Item.Flags & 1) != 0;

  uint8_t Header[TLocalHeader::Size];
  Archive.ReadBuffer(Header, sizeof Header);
  S.Local.Read(Header);
  // The local lengths decide where the data begins.
  Archive.Seek(static_cast<int64_t>(S.Local.NameLength) + S.Local.ExtraLength, TSeekOrigin::soCurrent);

  uint64_t Packed = Item.PackedSize();
  S.PackedSize = static_cast<int64_t>(std::min<uint64_t>(Packed, std::numeric_limits<int64_t>::max()));
  S.DeclaredSize = Item.UnpackedSize();
  ItemBytesTotal = static_cast<double>(S.PackedSize);
  SkipFlag = false;

  // Other methods belong to a block format this reader does not have.
  bool Ok = (Item.Method == 0 || Item.Method == 8) && DecodeStandard(S);
  if (static_cast<uint64_t>(S.Written) != S.DeclaredSize) Ok = false;
  if (!Ok) return false;
  return SkipFlag || S.Crc == Item.Crc32;
}

bool TZCBaseArchiver::DecodeStandard(TZCDecodeState& S) {
  if (S.Encrypted) {
    S.PackedSize -= static_cast<int64_t>(kEncryptionHeader);
    int64_t Start = S.Archive.Position();
    for (;;) {
      S.Archive.SetPosition(Start);
      if (CheckPassword(S)) break;
      RequestPassword(S.Item.ItemName);
      if (SkipFlag) break;
    }
    if (SkipFlag) return false;
  }

  S.Input.reset(new uint8_t[kChunk + kHeaderRoom]);
  if (inflateInit(&S.Zlib) != Z_OK) return false;
  S.ZlibOpen = true;
  // zlib's check of its trailer would take an Adler-32 of every decoded byte; the trailer
  // is checked here instead, only when inflate has read one.
  inflateValidate(&S.Zlib, 0);
  S.OutputStart = S.Output.Position();

  // A report outside a run has no count to divide by.
  double Selected = std::max<int32_t>(ItemsSelected, 1);
  while (S.Consumed < S.PackedSize) {
    ItemBytesDone = static_cast<double>(S.Consumed);
    double Part = ItemBytesDone / ItemBytesTotal;
    ReportFileProgress(S.Item.ItemName, CurrentOperation, ppProcess, Part * 100.0);
    if (CancelFlag) break;
    ReportOverallProgress(CurrentOperation, ppProcess, (Part + ItemsDone) / Selected * 100.0);
    if (CancelFlag) break;

    int64_t N = std::min(kChunk, S.PackedSize - S.Consumed);
    if (S.Archive.Read(S.Input.get() + kHeaderRoom, N) != N) return false;
    if (!DecodeChunk(S, N)) return false;
    S.Crc = static_cast<uint32_t>(crc32_z(S.Crc, S.ChunkData, static_cast<size_t>(S.ChunkLength)));

    // Never more than one byte beyond the declared size reaches the output: enough to
    // show that the item is too long, too little to fill a disk.
    uint64_t Room = S.DeclaredSize - std::min<uint64_t>(S.DeclaredSize, static_cast<uint64_t>(S.Written));
    int64_t Take = S.ChunkLength;
    if (static_cast<uint64_t>(Take) > Room) Take = static_cast<int64_t>(Room) + 1;
    if (S.Output.Write(S.ChunkData, Take) != Take) return false;
    S.OutputBuffer.reset();
    S.Written += Take;
    S.Consumed += N;
    if (S.Overflow || static_cast<uint64_t>(S.Written) > S.DeclaredSize) return false;
  }
  return true;
}

bool TZCBaseArchiver::DecodeChunk(TZCDecodeState& S, int64_t Count) {
  if (Count <= 0) return false;
  uint8_t* Data = S.Input.get() + kHeaderRoom;
  if (S.Encrypted) S.Keys->Decrypt(Data, static_cast<size_t>(Count));

  if (S.Item.Method == 0) {
    S.ChunkData = Data;
    S.ChunkLength = Count;
    return !S.LastChunk(Count) || S.EndInflate();
  }

  z_stream& Z = S.Zlib;
  Z.next_in = Data;
  Z.avail_in = static_cast<uInt>(Count);
  S.OutputBuffer.reset(static_cast<uint8_t*>(std::malloc(kFirstOutput)));
  if (!S.OutputBuffer) throw std::bad_alloc();
  size_t Capacity = kFirstOutput;
  Z.next_out = S.OutputBuffer.get();
  Z.avail_out = static_cast<uInt>(Capacity);
  uLong Start = Z.total_out;
  if (S.Consumed == 0) {
    // Raw deflate data read as a zlib stream: deflate, 32 KiB window, no dictionary.
    // The trailer never comes; the CRC-32 check takes its place.
    S.Input[0] = 0x78;
    S.Input[1] = 0x01;
    Z.next_in = S.Input.get();
    Z.avail_in = static_cast<uInt>(Count + kHeaderRoom);
  }

  try {
    for (;;) {
      uInt InBefore = Z.avail_in, OutBefore = Z.avail_out;
      const Bytef* InFrom = Z.next_in;
      int Result = inflate(&Z, Z_NO_FLUSH);
      if (Result < 0) return false;
      S.Trailer.Consumed(InFrom, Z.next_in);
      if (Result == Z_STREAM_END && !S.TrailerChecked) {
        // The stream has ended: four bytes behind the deflate data were read as its trailer.
        S.TrailerChecked = true;
        if (!S.Trailer.Matches(S.Output, S.OutputStart, S.Written, S.OutputBuffer.get(),
                               static_cast<size_t>(Z.total_out - Start), S.Input.get(), kChunk + kHeaderRoom))
          return false;
      }
      if (Z.avail_in == 0) break;
      // The stream has ended with packed bytes left: they are never fed, and the size
      // and CRC checks judge what came out.
      if (Result == Z_STREAM_END) break;
      if (Z.avail_in == InBefore && Z.avail_out == OutBefore) return false;  // no progress
      size_t Produced = static_cast<size_t>(Z.total_out - Start);
      if (static_cast<uint64_t>(S.Written) + Produced > S.DeclaredSize) {
        // More than the directory declares: stop before the buffer grows further.
        S.Overflow = true;
        break;
      }
      auto* Grown = static_cast<uint8_t*>(std::realloc(S.OutputBuffer.get(), Capacity + kOutputGrowth));
      if (!Grown) throw std::bad_alloc();
      S.OutputBuffer.release();
      S.OutputBuffer.reset(Grown);
      Capacity += kOutputGrowth;
      Z.next_out = Grown + Produced;
      Z.avail_out = static_cast<uInt>(kOutputGrowth);
    }
  } catch (...) {
    S.ZlibOpen = false;
    if (inflateEnd(&Z) < 0) throw EDecompressionError("error");
    throw;
  }
  if (S.LastChunk(Count) && !S.EndInflate()) return false;
  S.ChunkData = S.OutputBuffer.get();
  S.ChunkLength = static_cast<int64_t>(Z.total_out - Start);
  return true;
}

bool TZCBaseArchiver::CheckPassword(TZCDecodeState& S) {
  uint8_t Header[kEncryptionHeader];
  S.Archive.ReadBuffer(Header, sizeof Header);
  S.Keys.emplace(Password);
  S.Keys->Decrypt(Header, sizeof Header);
  // With a data descriptor the CRC is not known when the header is written: the time's
  // high byte stands in for it.
  uint8_t Check = (S.Local.Flags & 0x08) ? static_cast<uint8_t>(S.Local.ModTime >> 8)
                                         : static_cast<uint8_t>(S.Local.Crc32 >> 24);
  return Header[kEncryptionHeader - 1] == Check;
}

void TZCBaseArchiver::RequestPassword(const std::string& ItemName) {
  if (OnPassword) {
    OnPassword(this, ItemName, Password, SkipFlag);
    return;
  }
  std::string Value = Password;
  if (Prompts().AskPassword("Password for \"" + ItemName + "\"", "Enter password: ", Value)) {
    Password = Value;
    SkipFlag = false;
  } else {
    SkipFlag = true;
  }
}
