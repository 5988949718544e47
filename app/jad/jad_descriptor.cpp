#include "app/jad/jad_descriptor.h"

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Attribute names hold no blank and no control byte (the MIDP grammar's "attrname").
bool IsNameByte(unsigned char C) { return C > 0x20 && C != 0x7F; }

}  // namespace

TJadDescriptor::TJadDescriptor(std::string_view Text) : Text_(Text) {
  const size_t Size = Text.size();
  // The lines counted first, so the list is made once at its size.
  size_t Count = 0;
  for (size_t I = 0; I < Size; ++I)
    if (Text[I] == '\n' || (Text[I] == '\r' && (I + 1 == Size || Text[I + 1] != '\n'))) ++Count;
  Lines_.reserve(Count + 1);
  size_t At = 0;
  while (At < Size) {
    TJadLine L;
    L.Begin = static_cast<uint32_t>(At);
    size_t End = At;
    while (End < Size && Text[End] != '\r' && Text[End] != '\n') ++End;
    size_t Next = End;
    if (Next < Size && Text[Next] == '\r') ++Next;
    if (Next < Size && Text[Next] == '\n' && (Next == End || Text[End] == '\r')) ++Next;
    L.End = static_cast<uint32_t>(End);
    L.BreakEnd = static_cast<uint32_t>(Next);

    size_t First = At;
    while (First < End && IsBlank(Text[First])) ++First;
    if (First == End) {
      L.Kind = TJadLineKind::lkBlank;
    } else if (First != At) {
      L.Kind = TJadLineKind::lkFolded;
    } else {
      size_t Colon = At;
      while (Colon < End && Text[Colon] != ':' && IsNameByte(static_cast<unsigned char>(Text[Colon]))) ++Colon;
      if (Colon == At || Colon == End || Text[Colon] != ':') {
        L.Kind = TJadLineKind::lkMalformed;
      } else {
        L.Kind = TJadLineKind::lkAttribute;
        L.NameEnd = static_cast<uint32_t>(Colon);
        size_t V = Colon + 1, E = End;
        while (V < E && IsBlank(Text[V])) ++V;
        while (E > V && IsBlank(Text[E - 1])) --E;
        L.ValueBegin = static_cast<uint32_t>(V);
        L.ValueEnd = static_cast<uint32_t>(E);
      }
    }
    Lines_.push_back(L);
    At = Next;
  }
}

const TJadLine* TJadDescriptor::Find(std::string_view Name) const {
  for (auto It = Lines_.rbegin(); It != Lines_.rend(); ++It)
    if (It->Kind == TJadLineKind::lkAttribute && this->Name(*It) == Name) return &*It;
  return nullptr;
}

bool IsDottedVersion(std::string_view Value) {
  if (Value.empty() || Value.front() == '.' || Value.back() == '.') return false;
  char Before = '.';
  for (char C : Value) {
    if (C == '.') {
      if (Before == '.') return false;
    } else if (C < '0' || C > '9') {
      return false;
    }
    Before = C;
  }
  return true;
}

bool IsDecimalNumber(std::string_view Value) {
  if (Value.empty()) return false;
  for (char C : Value)
    if (C < '0' || C > '9') return false;
  return true;
}
