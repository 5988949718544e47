// Opening an archive from bytes: loading the directory must not crash, must not read out
// of bounds and must not allocate more than the file's own bytes can back, whatever the
// counts and lengths in its records say.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "AllocationMeter.h"
#include "archive/ZCDirectory.h"
#include "platform/Exceptions.h"
#include "platform/Stream.h"

namespace {

// What the file's bytes can back. An item needs at least its 4-byte signature (a rebuilt
// directory makes one of every local signature), so there are at most Size / 4 records
// and positions; names, comments and extra blocks are the file's own bytes, converted
// (up to 3 bytes of UTF-8 for one of CP437) and held in vectors that grow by doubling. The
// fixed part covers the search windows (64 KiB each) and the stream's buffers.
int64_t HeapBudget(size_t Size) {
  const int64_t N = static_cast<int64_t>(Size);
  return (1 << 20) + (N / 4 + 1) * static_cast<int64_t>(sizeof(TDirItem) + sizeof(int64_t)) + 24 * N;
}

void Fail(const char* What, int64_t A, int64_t B) {
  std::fprintf(stderr, "fuzz_open: %s (%lld against %lld)\n", What, static_cast<long long>(A),
               static_cast<long long>(B));
  std::abort();
}

// Reads every field a later step reads, so the sanitizers see each of them.
uint64_t Touch(const TZCDirManager& Dir) {
  uint64_t Sum = Dir.ArchiveComment.size() + static_cast<uint64_t>(Dir.DataOffset);
  for (int32_t I = 0; I < Dir.Items.Count(); ++I) {
    const TDirItem& Item = Dir.Items.ItemRef(I);
    Sum += Item.PackedSize() + Item.UnpackedSize() + Item.HeaderOffset() + Item.ItemName.size() +
           Item.ItemComment.size();
    for (const ExtraField& E : Item.ExtraFields) {
      if (E.Data.size() != E.DataSize) Fail("extra block size differs from its data", E.Data.size(), E.DataSize);
      for (uint8_t B : E.Data) Sum += B;
    }
  }
  return Sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemoryStream Stream;
  if (Size) Stream.WriteBuffer(Data, static_cast<int64_t>(Size));
  Stream.SetPosition(0);
  const int64_t Budget = HeapBudget(Size);

  TAllocationMeter Meter;
  try {
    TZCDirManager Dir(Stream, false);
    Meter.Stop();
    if (Meter.Peak() > Budget) Fail("directory heap beyond what the file backs", Meter.Peak(), Budget);
    if (static_cast<int64_t>(Dir.Items.Count()) * 4 > static_cast<int64_t>(Size))
      Fail("more items than the file can hold", Dir.Items.Count(), static_cast<int64_t>(Size));
    volatile uint64_t Sink = Touch(Dir);
    (void)Sink;
  } catch (const Exception&) {
    // A refused archive is a fine answer; the heap bound holds for it too.
  }
  Meter.Stop();
  if (Meter.Peak() > Budget) Fail("heap beyond what the file backs", Meter.Peak(), Budget);
  return 0;
}
