// TZCDirArray: the list of an archive's items, with the reader's errors for a bad index.
#include "archive/ZCDirectory.h"

#include "archive/ZCExcept.h"

void TZCDirArray::SetCount(int32_t N) {
  if (N < 0) N = 0;
  size_t Want = static_cast<size_t>(N);
  // The array holds exactly its items: no room kept beyond them either way.
  if (Want > Items_.capacity()) Items_.reserve(Want);
  bool Shrinking = Want < Items_.size();
  Items_.resize(Want);
  if (Shrinking) Items_.shrink_to_fit();
}

TDirItem TZCDirArray::GetItem(int32_t I) const {
  if (I < 0 || I >= Count()) throw EZCException(2, nullptr);
  return Items_[static_cast<size_t>(I)];
}

void TZCDirArray::SetItem(int32_t I, const TDirItem& Item) {
  if (I < 0 || I >= Count()) throw EZCException(1, nullptr);
  Items_[static_cast<size_t>(I)] = Item;
}

TDirItem& TZCDirArray::ItemRef(int32_t I) {
  if (I < 0 || I >= Count()) throw EZCException(3, nullptr);
  return Items_[static_cast<size_t>(I)];
}

const TDirItem& TZCDirArray::ItemRef(int32_t I) const {
  if (I < 0 || I >= Count()) throw EZCException(3, nullptr);
  return Items_[static_cast<size_t>(I)];
}

void TZCDirArray::Delete(int32_t I) {
  if (I < 0 || I >= Count()) throw EZCException(4, nullptr);
  Items_.erase(Items_.begin() + I);
  Items_.shrink_to_fit();
}

void TZCDirArray::CopyItemsFrom(const TZCDirArray& Other) {
  if (&Other == this) return;
  SetCount(Other.Count());
  for (int32_t I = 0; I < Other.Count(); ++I) SetItem(I, Other.Items_[static_cast<size_t>(I)]);
}

void TZCDirArray::ClearMarks() {
  for (TDirItem& Item : Items_) Item.Selected = false;
}

void TZCDirArray::Reserve(int32_t N) {
  if (N > 0) Items_.reserve(static_cast<size_t>(N));
}

void TZCDirArray::Append(TDirItem&& Item) { Items_.push_back(std::move(Item)); }

void TZCDirArray::Trim() { Items_.shrink_to_fit(); }
