#include "archive/ZCZlibTrailer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

void TZCZlibTrailer::Consumed(const uint8_t* From, const uint8_t* To) {
  for (const uint8_t* P = std::max(From, To - 4); P < To; ++P) {
    if (Length_ == sizeof Tail_) {
      std::memmove(Tail_, Tail_ + 1, sizeof Tail_ - 1);
      --Length_;
    }
    Tail_[Length_++] = *P;
  }
}

bool TZCZlibTrailer::Matches(TStream& Output, int64_t OutputStart, int64_t Written, const uint8_t* Fresh,
                             size_t FreshLength, uint8_t* Scratch, size_t ScratchSize) const {
  if (Length_ < sizeof Tail_) return false;
  const uint32_t Trailer = static_cast<uint32_t>(Tail_[0]) << 24 | static_cast<uint32_t>(Tail_[1]) << 16 |
                           static_cast<uint32_t>(Tail_[2]) << 8 | Tail_[3];
  uLong Adler = adler32(0, nullptr, 0);
  bool Complete = true;
  if (Written > 0) {
    const int64_t Back = Output.Position();
    Output.SetPosition(OutputStart);
    for (int64_t Left = Written; Left > 0;) {
      const int64_t Want = std::min<int64_t>(Left, static_cast<int64_t>(ScratchSize));
      if (Output.Read(Scratch, Want) != Want) {
        Complete = false;
        break;
      }
      Adler = adler32_z(Adler, Scratch, static_cast<size_t>(Want));
      Left -= Want;
    }
    Output.SetPosition(Back);
  }
  Adler = adler32_z(Adler, Fresh, FreshLength);
  return Complete && Adler == Trailer;
}
