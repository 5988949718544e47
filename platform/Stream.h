#pragma once
// Byte streams: TStream, TFileStream (16-bit open modes), TMemoryStream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// 16-bit file modes: low two bits access, bits 4-6 sharing, 0xFFFF create.
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;
constexpr uint16_t fmCreate = 0xFFFF;

class TStream {
public:
  virtual ~TStream() = default;
  // Transfer up to Count bytes; the answer is the number moved (0 at the end).
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // The new position, or -1 when the target is before 0 (the position stays).
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
  // Raise EReadError / EWriteError when not all bytes move.
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position (Count 0: all of Source from its start).
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A file opened with one of the 16-bit modes. Reads are buffered. A read-only open never
// blocks and takes a regular file only (a link to one is fine): a folder, FIFO, socket or
// device is refused. Raises EFOpenError / EFCreateError with the path and the reason.
// Windows: always binary, through CreateFileW; the sharing bits are Windows' share modes
// (0x00 and 0x10 none, 0x20 others may read, 0x30 others may write, 0x40 both).
class TFileStream : public TStream {
public:
  TFileStream(const std::string& FileName, uint16_t Mode);
  // Name opened relative to the open folder Folder; FileName is what the stream and its
  // errors call it.
  TFileStream(int Folder, const std::string& Name, const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;
  void SetSize(int64_t NewSize) override;

  int Handle() const { return Fd_.Get(); }
  const std::string& FileName() const { return FileName_; }

private:
  void DropReadBuffer();
  std::string FileName_;
  TFd Fd_;
  int64_t Pos_ = 0;  // logical position
  // The file's length as this stream last learnt it (-1: not yet asked), kept up to date
  // by its own writes: the reader asks for it at every step, and each fstat is a system
  // call. Reads past it still ask the file, which may have grown.
  int64_t Size_ = -1;
  std::unique_ptr<unsigned char[]> Buf_;  // read-ahead of the bytes at [BufStart_, BufStart_+BufLen_)
  int64_t BufCapacity_ = 0;
  int64_t BufStart_ = 0;
  int64_t BufLen_ = 0;
  int64_t NextFill_ = 0;  // the last refill's length
};

class TMemoryStream : public TStream {
public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(Data_.size()); }
  void SetSize(int64_t NewSize) override;

  void Clear();
  const unsigned char* Memory() const { return Data_.data(); }
  void LoadFromFile(const std::string& FileName);  // raises EFOpenError
  void SaveToFile(const std::string& FileName);    // raises EFCreateError

private:
  std::vector<unsigned char> Data_;
  int64_t Pos_ = 0;
};
