#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/FileDescriptor.h"

namespace {

constexpr int64_t kReadAhead = 64 * 1024;     // the read-ahead's largest refill
constexpr int64_t kFirstFill = 4 * 1024;      // a refill that does not go on from the last one
constexpr int64_t kExactFill = 4 * 1024;      // a read of this many bytes or more fills only them
constexpr int64_t kCopyChunk = 64 * 1024;     // CopyFrom's chunk

}  // namespace

// ---------------------------------------------------------------- TStream

int64_t TStream::Size() {
  int64_t Pos = Seek(0, TSeekOrigin::soCurrent);
  int64_t End = Seek(0, TSeekOrigin::soEnd);
  Seek(Pos, TSeekOrigin::soBeginning);
  return End;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  if (Read(Buffer, Count) != Count) throw EReadError();
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  if (Write(Buffer, Count) != Count) throw EWriteError();
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.Seek(0, TSeekOrigin::soBeginning);
    Count = Source.Size();
  }
  if (Count <= 0) return 0;
  int64_t Result = Count;
  std::vector<unsigned char> Buf(static_cast<size_t>(std::min(Count, kCopyChunk)));
  while (Count > 0) {
    int64_t N = std::min(Count, static_cast<int64_t>(Buf.size()));
    Source.ReadBuffer(Buf.data(), N);
    WriteBuffer(Buf.data(), N);
    Count -= N;
  }
  return Result;
}

// ---------------------------------------------------------------- TFileStream

TFileStream::~TFileStream() = default;

void TFileStream::DropReadBuffer() {
  BufStart_ = 0;
  BufLen_ = 0;
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  auto* Out = static_cast<unsigned char*>(Buffer);
  int64_t Done = 0;
  // 1. What the read-ahead already holds.
  if (BufLen_ > 0 && Pos_ >= BufStart_ && Pos_ < BufStart_ + BufLen_) {
    int64_t N = std::min(Count, BufStart_ + BufLen_ - Pos_);
    std::memcpy(Out, Buf_.get() + (Pos_ - BufStart_), static_cast<size_t>(N));
    Pos_ += N;
    Done += N;
    if (Done == Count) return Done;
  }
  // 2. The bytes the file is known to hold from here: read up to there, never asking for
  // more, so that no call is spent on finding the end.
  if (Size_ < 0) Size();
  const int64_t Rest = Count - Done;
  const int64_t Known = Size_ < 0 ? Rest : std::clamp<int64_t>(Size_ - Pos_, 0, Rest);
  if (Known > 0) {
    int64_t Got;
    if (Count >= kReadAhead / 2) {
      // 2a. A large read goes straight to the caller's buffer: the reader's 65,535-byte
      // chunks would only be copied twice through the read-ahead.
      Got = std::max<int64_t>(PReadAll(Fd_.Get(), Out + Done, Known, Pos_), 0);
    } else {
      // 2b. A small read refills the read-ahead from the position: a little where the
      // reads jump (the reader looks at both ends of every archive, and at a few hundred
      // bytes of each), doubling while they go on where the last refill ended. A read of
      // some KiB (the end window's tail, an item's packed data) says what it needs: it
      // gets just that, kept for the small reads that may follow inside it.
      const bool Onward = BufLen_ > 0 && Pos_ == BufStart_ + BufLen_;
      NextFill_ = Onward ? std::min(NextFill_ * 2, kReadAhead) : kFirstFill;
      int64_t Fill = Count >= kExactFill ? Known : std::max(NextFill_, Known);
      if (Size_ >= 0) Fill = std::min(Fill, Size_ - Pos_);
      if (BufCapacity_ < Fill) {
        Buf_.reset(new unsigned char[static_cast<size_t>(kReadAhead)]);
        BufCapacity_ = kReadAhead;
      }
      DropReadBuffer();
      const int64_t N = PReadAll(Fd_.Get(), Buf_.get(), Fill, Pos_);
      if (N <= 0) return Done;
      BufStart_ = Pos_;
      BufLen_ = N;
      Got = std::min(Known, N);
      std::memcpy(Out + Done, Buf_.get(), static_cast<size_t>(Got));
    }
    Pos_ += Got;
    Done += Got;
    if (Got < Known || Done == Count) return Done;
  }
  // 3. Past the known end the file itself answers: it may have grown.
  const int64_t N = PReadAll(Fd_.Get(), Out + Done, Count - Done, Pos_);
  if (N > 0) {
    Pos_ += N;
    Done += N;
    if (Size_ >= 0) Size_ = std::max(Size_, Pos_);
  }
  return Done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  const auto* In = static_cast<const unsigned char*>(Buffer);
  int64_t N = PWriteAll(Fd_.Get(), In, Count, Pos_);
  if (N > 0) {
    // Keep the read-ahead true to the file: patch the overlapping bytes in place.
    if (BufLen_ > 0) {
      int64_t Lo = std::max(Pos_, BufStart_);
      int64_t Hi = std::min(Pos_ + N, BufStart_ + BufLen_);
      if (Lo < Hi) std::memcpy(Buf_.get() + (Lo - BufStart_), In + (Lo - Pos_), static_cast<size_t>(Hi - Lo));
    }
    Pos_ += N;
    if (Size_ >= 0) Size_ = std::max(Size_, Pos_);
  }
  return std::max<int64_t>(N, 0);
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Target;
  switch (Origin) {
    case TSeekOrigin::soBeginning: Target = Offset; break;
    case TSeekOrigin::soCurrent: Target = Pos_ + Offset; break;
    case TSeekOrigin::soEnd: {
      int64_t S = Size();
      if (S < 0) return -1;
      Target = S + Offset;
      break;
    }
    default: return -1;
  }
  if (Target < 0) return -1;
  Pos_ = Target;
  return Pos_;
}

int64_t TFileStream::Size() {
  if (Size_ >= 0) return Size_;
  const int64_t Length = FileSizeOf(Fd_.Get());
  if (Length < 0) return -1;
  Size_ = Length;
  return Size_;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (!TruncateFile(Fd_.Get(), NewSize)) throw EWriteError();
  Size_ = NewSize;
  if (BufLen_ > 0) {
    if (NewSize <= BufStart_) DropReadBuffer();
    else if (NewSize < BufStart_ + BufLen_) BufLen_ = NewSize - BufStart_;
  }
  if (Pos_ > NewSize) Pos_ = NewSize;
}

// ---------------------------------------------------------------- TMemoryStream

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  int64_t Avail = static_cast<int64_t>(Data_.size()) - Pos_;
  if (Count <= 0 || Avail <= 0) return 0;
  int64_t N = std::min(Count, Avail);
  std::memcpy(Buffer, Data_.data() + Pos_, static_cast<size_t>(N));
  Pos_ += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t End = Pos_ + Count;
  if (End > static_cast<int64_t>(Data_.size())) Data_.resize(static_cast<size_t>(End));
  std::memcpy(Data_.data() + Pos_, Buffer, static_cast<size_t>(Count));
  Pos_ = End;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Target;
  switch (Origin) {
    case TSeekOrigin::soBeginning: Target = Offset; break;
    case TSeekOrigin::soCurrent: Target = Pos_ + Offset; break;
    case TSeekOrigin::soEnd: Target = static_cast<int64_t>(Data_.size()) + Offset; break;
    default: return -1;
  }
  if (Target < 0) return -1;
  Pos_ = Target;
  return Pos_;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  Data_.resize(static_cast<size_t>(NewSize));
  if (Pos_ > NewSize) Pos_ = NewSize;
}

void TMemoryStream::Clear() {
  Data_.clear();
  Data_.shrink_to_fit();
  Pos_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  int64_t S = F.Size();
  std::vector<unsigned char> D(static_cast<size_t>(std::max<int64_t>(S, 0)));
  F.ReadBuffer(D.data(), S);
  Data_ = std::move(D);
  Pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream F(FileName, fmCreate);
  F.WriteBuffer(Data_.data(), static_cast<int64_t>(Data_.size()));
}
