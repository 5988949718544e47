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

// Every item costs the file at least 46 bytes (a central header) or 4 (a local header
// signature, when the directory is rebuilt from them). Its record, name and extra blocks
// take a few hundred bytes at most, and the item vector grows by doubling. The fixed part
// covers the search windows (64 KiB each) and the stream's buffers.
constexpr int64_t kHeapPerFileByte = 64;
constexpr int64_t kFixedHeap = 1 << 20;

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
  const int64_t Budget = kFixedHeap + kHeapPerFileByte * static_cast<int64_t>(Size);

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
