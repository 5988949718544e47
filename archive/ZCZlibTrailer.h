#pragma once
// The zlib trailer that the decoder's header makes inflate expect behind an item's
// deflate data. zlib's own check would run Adler-32 over every byte decoded, a cost
// second only to inflating; this one computes it only when a trailer is really there.
#include <cstddef>
#include <cstdint>
#include "platform/Stream.h"

class TZCZlibTrailer {
public:
  // Inflate has consumed the bytes [From, To): the last four of all consumed are kept.
  void Consumed(const uint8_t* From, const uint8_t* To);
  // Inflate has ended its stream, so the last four consumed bytes were the trailer: true
  // when they hold, big-endian, the Adler-32 of the whole output. That output is the
  // Written bytes of Output from OutputStart (read back through Scratch, and the position
  // restored), then the Fresh bytes not yet written. Output that cannot be read back
  // counts as not matching.
  bool Matches(TStream& Output, int64_t OutputStart, int64_t Written, const uint8_t* Fresh, size_t FreshLength,
               uint8_t* Scratch, size_t ScratchSize) const;

private:
  uint8_t Tail_[4] = {};
  size_t Length_ = 0;
};
