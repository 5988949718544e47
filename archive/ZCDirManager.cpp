// Loading the central directory: the end record, the Zip64 records and the items; the
// local-header search is in ZCDirLocate.cpp.
#include "archive/ZCDirectory.h"

#include <algorithm>
#include <limits>
#include <memory>
#include "archive/ZCDirRead.h"
#include "archive/ZCExcept.h"
#include "platform/Exceptions.h"

namespace {

constexpr int64_t kEndSearchWindow = 65600;
constexpr int64_t kEndFirstRead = 4096;

// The extra field as one read, consumed block by block. A block that claims more than the
// field holds goes on reading from the stream, as block-by-block reads would: the headers
// after it are then read from where that leaves the stream.
class TExtraReader {
public:
  TExtraReader(TStream& Stream, uint16_t Length) : Stream_(Stream), Bytes_(ZCReadBytes(Stream, Length)) {}

  std::string Take(size_t N) {
    size_t FromField = std::min(N, Bytes_.size() - Pos_);
    std::string Out = Bytes_.substr(Pos_, FromField);
    Pos_ += FromField;
    if (FromField < N) {
      int64_t Missing = static_cast<int64_t>(N - FromField);
      // Refuse before allocating when the stream cannot hold the rest.
      if (Missing > Stream_.Size() - Stream_.Position()) throw EReadError();
      Out += ZCReadBytes(Stream_, Missing);
    }
    return Out;
  }

private:
  TStream& Stream_;
  std::string Bytes_;
  size_t Pos_ = 0;
};

void ReadExtraFields(TStream& Stream, TDirItem& Item) {
  Item.HasZip64 = false;
  TExtraReader Reader(Stream, Item.ExtraLength);
  uint32_t Consumed = 0;
  while (Consumed < Item.ExtraLength) {
    std::string Head = Reader.Take(4);
    ExtraField Block;
    Block.HeaderId = GetU16(reinterpret_cast<const uint8_t*>(Head.data()));
    Block.DataSize = GetU16(reinterpret_cast<const uint8_t*>(Head.data()) + 2);
    std::string Data = Reader.Take(Block.DataSize);
    Block.Data.assign(Data.begin(), Data.end());
    Consumed += 4u + Block.DataSize;
    if (Block.HeaderId == ZIP64_EXTRA_ID) {
      TZip64Values V = DecodeZip64Extra(Block, Item);
      if (V.HasUncompressedSize) Item.Zip64UncompressedSize = V.UncompressedSize;
      if (V.HasCompressedSize) Item.Zip64CompressedSize = V.CompressedSize;
      if (V.HasLocalHeaderOffset) Item.Zip64LocalHeaderOffset = V.LocalHeaderOffset;
      if (V.HasDiskStart) Item.Zip64DiskStart = V.DiskStart;
      Item.HasZip64 = true;
    }
    Item.ExtraFields.push_back(std::move(Block));
  }
}

// One central header at the stream's position: the fixed part, then name, extra, comment.
TDirItem ReadCentralHeader(TStream& Stream) {
  uint8_t Fixed[TCentralHeader::Size];
  Stream.ReadBuffer(Fixed, sizeof Fixed);
  TDirItem Item;
  Item.TCentralHeader::Read(Fixed);
  if (Item.NameLength != 0) {
    Item.StoredName = ZCReadBytes(Stream, Item.NameLength);
    Item.ItemName = ZCItemName(Item.StoredName);
  }
  if (Item.ExtraLength != 0) ReadExtraFields(Stream, Item);
  if (Item.CommentLength != 0) Item.ItemComment = ZCItemText(ZCReadBytes(Stream, Item.CommentLength));
  return Item;
}

}  // namespace

TZCDirManager::TZCDirManager(TStream& AStream, bool CreateNew) : Stream(AStream) {
  HasZip64Locator = false;
  if (CreateNew)
    ClearDirectory();
  else
    LoadDirectory();
}

void TZCDirManager::ClearDirectory() {
  Items.SetCount(0);
  EndRecord = TEndRecord{};
  EndRecord.Signature = END_RECORD_SIGNATURE;
}

void TZCDirManager::LoadDirectory() {
  ClearDirectory();
  DataOffset = 0;
  RebuiltFromLocalHeaders = false;
  TEndRecord Found;
  int64_t Position = 0;
  if (!FindEndRecord(Found, Position)) {
    RebuiltFromLocalHeaders = true;
    ScanLocalHeaders();
    return;
  }
  EndRecord = Found;
  HasZip64Locator = ReadZip64Locator(Position);
  if (HasZip64Locator && !ReadZip64EndRecord(Position)) throw EZCException(40, nullptr);

  // The directory is found from its size, counted back from the record that ends it.
  uint64_t DirectorySize = HasZip64Locator ? Zip64EndRecord.DirectorySize : EndRecord.DirectorySize;
  uint32_t Count = HasZip64Locator ? static_cast<uint32_t>(Zip64EndRecord.TotalEntries) : EndRecord.TotalEntries;
  if (DirectorySize > static_cast<uint64_t>(Position)) throw EReadError();
  int64_t Start = Position - static_cast<int64_t>(DirectorySize);
  ZCSeekTo(Stream, Start);

  // Every header takes at least 46 bytes: room beyond what the file could hold is never
  // made, and a count that claims more runs into a read error on the way.
  int64_t Room = std::max<int64_t>(Stream.Size() - Start, 0) / static_cast<int64_t>(TCentralHeader::Size);
  if (Count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw EReadError();
  Items.Reserve(static_cast<int32_t>(std::min<int64_t>(Count, Room)));
  for (uint32_t I = 0; I < Count; ++I) Items.Append(ReadCentralHeader(Stream));
  Items.Trim();

  FindDataOffset(Position);
  if (Items.Count() > 0 && Items.ItemRef(0).LocalHeaderOffset != static_cast<uint32_t>(DataOffset))
    ApplyDataOffset();
}

bool TZCDirManager::FindEndRecord(TEndRecord& Record, int64_t& Position) {
  int64_t Size = Stream.Size();
  int64_t N = std::min(Size, kEndSearchWindow);
  if (N < 4) return false;
  // The window is read from its end: nearly every end record sits in its last few KiB, and
  // the rest is fetched only when the backward scan gets there. Window[Loaded, N) is in.
  auto Window = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(N));
  int64_t Loaded = N - std::min(N, kEndFirstRead);
  ZCSeekTo(Stream, Size - N + Loaded);
  Stream.ReadBuffer(Window.get() + Loaded, N - Loaded);
  const uint8_t* B = Window.get();

  // The signature nearest the end is the only candidate.
  int64_t At = -1;
  for (int64_t I = N - 1; I >= 3; --I) {
    if (I - 3 < Loaded) {
      ZCSeekTo(Stream, Size - N);
      Stream.ReadBuffer(Window.get(), Loaded);
      Loaded = 0;
    }
    if (B[I] == 0x06 && B[I - 1] == 0x05 && B[I - 2] == 0x4B && B[I - 3] == 0x50) {
      At = I - 3;
      break;
    }
  }
  if (At < 0 || N - At < static_cast<int64_t>(TEndRecord::Size)) return false;

  Record.Read(B + At);
  Position = Size - N + At;
  ArchiveComment.clear();
  if (Record.CommentLength != 0) {
    // A comment that runs past the end of the file is cut where the file ends.
    int64_t From = At + static_cast<int64_t>(TEndRecord::Size);
    int64_t Len = std::min<int64_t>(Record.CommentLength, N - From);
    ArchiveComment = ZCItemText(std::string(reinterpret_cast<const char*>(B + From), static_cast<size_t>(Len)));
  }
  return true;
}

bool TZCDirManager::ReadZip64Locator(int64_t& Position) {
  if (Position <= static_cast<int64_t>(TZip64Locator::Size)) return false;
  uint8_t Bytes[TZip64Locator::Size];
  ZCSeekTo(Stream, Position - static_cast<int64_t>(TZip64Locator::Size));
  Stream.ReadBuffer(Bytes, sizeof Bytes);
  Zip64Locator.Read(Bytes);
  if (Zip64Locator.Signature != ZIP64_LOCATOR_SIGNATURE) return false;
  Position -= static_cast<int64_t>(TZip64Locator::Size);
  return true;
}

bool TZCDirManager::ReadZip64EndRecord(int64_t& Position) {
  if (Position <= static_cast<int64_t>(TZip64EndRecord::Size)) return false;
  // An offset beyond what a position can hold has no record after it.
  if (Zip64Locator.EndRecordOffset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw EReadError();
  uint8_t Bytes[TZip64EndRecord::Size];
  ZCSeekTo(Stream, static_cast<int64_t>(Zip64Locator.EndRecordOffset));
  Stream.ReadBuffer(Bytes, sizeof Bytes);
  Zip64EndRecord.Read(Bytes);
  if (Zip64EndRecord.Signature != ZIP64_END_RECORD_SIGNATURE) return false;
  Position -= static_cast<int64_t>(TZip64EndRecord::Size);
  return true;
}

void TZCDirManager::WriteDirectory() {
  // Writing a directory with items belongs to the updating side; only the empty archive
  // is written here.
  if (Items.Count() != 0) return;
  std::vector<uint8_t> Bytes = EmptyArchiveBytes();
  Stream.Seek(0, TSeekOrigin::soEnd);
  Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}
