// TDirItem: the sizes and offset of an item, its Zip64 values where the 32-bit fields are
// saturated.
#include "archive/ZCDirectory.h"

namespace {
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
}

uint64_t TDirItem::PackedSize() const {
  return CompressedSize == kSaturated32 ? Zip64CompressedSize : CompressedSize;
}

uint64_t TDirItem::UnpackedSize() const {
  return UncompressedSize == kSaturated32 ? Zip64UncompressedSize : UncompressedSize;
}

uint64_t TDirItem::HeaderOffset() const {
  return LocalHeaderOffset == kSaturated32 ? Zip64LocalHeaderOffset : LocalHeaderOffset;
}
