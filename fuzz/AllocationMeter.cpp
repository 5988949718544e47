#include "AllocationMeter.h"

#include <sanitizer/allocator_interface.h>

#include <cstddef>

namespace {

// Written only from the hooks of the one thread that runs the target.
bool Counting = false;
int64_t Live = 0;
int64_t PeakLive = 0;

void OnMalloc(const volatile void*, size_t Size) {
  if (!Counting) return;
  Live += static_cast<int64_t>(Size);
  if (Live > PeakLive) PeakLive = Live;
}

void OnFree(const volatile void* Ptr) {
  if (!Counting || !Ptr) return;
  // Blocks from before the scope may be freed inside it; Live may then go below 0.
  Live -= static_cast<int64_t>(__sanitizer_get_allocated_size(Ptr));
}

bool InstallHooks() { return __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0; }

}  // namespace

TAllocationMeter::TAllocationMeter() {
  static const bool Installed = InstallHooks();
  (void)Installed;
  Live = 0;
  PeakLive = 0;
  Counting = true;
}

TAllocationMeter::~TAllocationMeter() { Stop(); }

int64_t TAllocationMeter::Peak() const { return PeakLive; }

void TAllocationMeter::Stop() { Counting = false; }
