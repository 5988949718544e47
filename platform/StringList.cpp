#include "platform/StringList.h"

#include "platform/Exceptions.h"

namespace {
[[noreturn]] void IndexError(int Index) {
  throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
}
}  // namespace

void TStringList::Assign(const TPersistent& Source) {
  if (const auto* Other = dynamic_cast<const TStringList*>(&Source)) {
    if (Other != this) Strings = Other->Strings;
    return;
  }
  TPersistent::Assign(Source);
}

int TStringList::Add(const std::string& S) {
  Strings.push_back(S);
  return static_cast<int>(Strings.size()) - 1;
}

void TStringList::Clear() { Strings.clear(); }

void TStringList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  Strings.erase(Strings.begin() + Index);
}

const std::string& TStringList::operator[](int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return Strings[static_cast<size_t>(Index)];
}

std::string TStringList::Text() const {
  std::string R;
  for (const auto& S : Strings) {
    R += S;
    R += "\r\n";
  }
  return R;
}
