// Case tables, case-insensitive comparison and the wildcard matcher.
#include "archive/ZCStrFunc.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Locale.h"

bool TableMode = false;
uint8_t RankTable[256] = {};
uint8_t UpperRankTable[256] = {};

namespace {

uint32_t UserLCID = 0;

// Code page 1254 letters in Turkish alphabetical order, each lower-case letter just before
// its capital; accented letters follow their base letter. Letters without a capital in the
// code page (0x83, 0xDF) stand alone. Every other byte sorts before the letters, in byte
// order, so the whole is a permutation of the 256 byte values.
constexpr std::string_view kTurkishLetters =
    "aA\xE0\xC0\xE1\xC1\xE2\xC2\xE3\xC3\xE4\xC4\xE5\xC5\xE6\xC6"
    "bBcC\xE7\xC7"
    "dDeE\xE8\xC8\xE9\xC9\xEA\xCA\xEB\xCB"
    "fF\x83gG\xF0\xD0hH"
    "\xFDIi\xDD\xEC\xCC\xED\xCD\xEE\xCE\xEF\xCF"
    "jJkKlLmMnN\xF1\xD1"
    "oO\xF2\xD2\xF3\xD3\xF4\xD4\xF5\xD5\xF6\xD6\xF8\xD8\x9C\x8C"
    "pPqQrRsS\xFE\xDE\x9A\x8A\xDF"
    "tTuU\xF9\xD9\xFA\xDA\xFB\xDB\xFC\xDC"
    "vVwWxXyY\xFF\x9FzZ";

void BuildTurkishOrder(uint8_t Rank[256]) {
  bool IsLetter[256] = {};
  for (char C : kTurkishLetters) IsLetter[static_cast<uint8_t>(C)] = true;
  int Next = 0;
  for (int V = 0; V < 256; ++V)
    if (!IsLetter[V]) Rank[V] = static_cast<uint8_t>(Next++);
  for (char C : kTurkishLetters) Rank[static_cast<uint8_t>(C)] = static_cast<uint8_t>(Next++);
}

uint8_t TurkishUpper(uint8_t V) {
  // The space maps to 0x00: kept from the original table (see SameTextNoCase).
  if (V == 0x20) return 0x00;
  if (V == 'i') return 0xDD;
  if (V >= 'a' && V <= 'z') return static_cast<uint8_t>(V - 'a' + 'A');
  if (V == 0xFD) return 'I';
  if (V >= 0xE0 && V <= 0xFE && V != 0xF7 && V != 0xF8) return static_cast<uint8_t>(V - 0x20);
  return V;
}

bool HoldsEveryRank(const uint8_t Rank[256]) {
  bool Seen[256] = {};
  for (int V = 0; V < 256; ++V) {
    if (Seen[Rank[V]]) return false;
    Seen[Rank[V]] = true;
  }
  return true;
}

bool SameUpper(uint8_t A, uint8_t B) { return UpperRankTable[RankTable[A]] == UpperRankTable[RankTable[B]]; }

}  // namespace

void InitCaseTables() {
  UserLCID = GetUserDefaultLCID();
  uint8_t Upper[256];
  if (UserLCID == LCID_TURKISH) {
    BuildTurkishOrder(RankTable);
    for (int V = 0; V < 256; ++V) Upper[V] = TurkishUpper(static_cast<uint8_t>(V));
  } else {
    for (int V = 0; V < 256; ++V) {
      int Less = 0;
      for (int W = 0; W < 256; ++W)
        if (CompareByte(static_cast<unsigned char>(W), static_cast<unsigned char>(V)) < 0) ++Less;
      // A rank of 256 cannot happen: the byte itself never sorts before itself.
      RankTable[V] = static_cast<uint8_t>(Less);
      Upper[V] = CharUpperByte(static_cast<unsigned char>(V));
    }
  }
  TableMode = HoldsEveryRank(RankTable);
  if (TableMode)
    for (int V = 0; V < 256; ++V) UpperRankTable[RankTable[V]] = RankTable[Upper[V]];
}

bool SameCharNoCase(uint8_t A, uint8_t B) {
  if (A == B) return true;
  if (A == 0 || B == 0) return false;
  if (TableMode) return SameUpper(A, B);
  const char X = static_cast<char>(A), Y = static_cast<char>(B);
  return SameBytesIgnoreCase(&X, &Y, 1);
}

bool SameTextNoCase(const char* A, const char* B) {
  if (!TableMode) {
    const size_t N = std::strlen(A);
    return N == std::strlen(B) && SameBytesIgnoreCase(A, B, static_cast<int>(N));
  }
  for (size_t I = 0;; ++I) {
    const uint8_t X = static_cast<uint8_t>(A[I]), Y = static_cast<uint8_t>(B[I]);
    if (X == Y) {
      if (X == 0) return true;
      continue;
    }
    if (!SameUpper(X, Y)) return false;
    // Only a byte whose upper-case form is 0x00 (the Turkish table's space) gets here
    // against the end of the other text: both count as ended. Nothing is read past an end.
    if (X == 0 || Y == 0) return true;
  }
}

// The matcher answers what a plain recursion answers: at the start of every call (the whole
// mask, and the rest right behind each "*") a rest of exactly "*.*" matches; a rest of
// exactly "*" matches; a used-up name matches only a used-up mask; "*" tries the rest of the
// mask against every non-empty rest of the name, never the empty one; "?" takes one byte;
// every other byte must be the same character, case aside.
//
// The recursion costs about n^k for k stars. Its answer for a call on (name from I, mask
// from J) depends only on I and J, so it is computed here mask column by mask column, from
// the end of the mask back: O(name length x mask length) time, O(name length) memory.
bool MatchesMask(const char* Name, const char* Mask) {
  const std::string_view M(Mask);
  if (M == "*.*") return true;
  const size_t N = std::strlen(Name);

  if (M.find('*') == std::string_view::npos) {
    // No star: one straight walk, the same steps without any choice.
    for (size_t I = 0, J = 0;; ++I, ++J) {
      if (I == N) return J == M.size();
      if (J == M.size()) return false;
      if (M[J] == '?') continue;
      if (!SameCharNoCase(static_cast<uint8_t>(Name[I]), static_cast<uint8_t>(M[J]))) return false;
    }
  }

  // One star in front of a plain tail ("*.MF", the mask every JAD uses): the walk below
  // can only end with the tail against the name's last bytes.
  if (M.size() > 1 && M[0] == '*' && M.find_first_of("*?", 1) == std::string_view::npos) {
    const size_t Tail = M.size() - 1;
    if (N < Tail) return false;
    for (size_t K = 0; K < Tail; ++K)
      if (!SameCharNoCase(static_cast<uint8_t>(Name[N - Tail + K]), static_cast<uint8_t>(M[1 + K]))) return false;
    return true;
  }

  // For the mask column J+1 (Next) and J (Cur), over name positions I = 0..N:
  //   Walk[I]: the answer of the loop standing at (I, J), without the call-start "*.*" rule;
  //   AnyCall[I]: some call started at (K, J) with I <= K < N matches.
  // Names of everyday length work on the stack: no allocation per item searched.
  constexpr size_t kStackRow = 512;
  const size_t Row = N + 2;
  uint8_t Stack[4 * kStackRow];
  std::vector<uint8_t> Heap;
  uint8_t* Rows = Stack;
  if (Row > kStackRow) {
    Heap.assign(4 * Row, 0);
    Rows = Heap.data();
  } else {
    std::memset(Stack, 0, 4 * Row);
  }
  uint8_t *WalkNext = Rows, *WalkCur = Rows + Row, *AnyNext = Rows + 2 * Row, *AnyCur = Rows + 3 * Row;
  // Column M: only the used-up name matches the used-up mask; no call there has a rest of "*.*".
  WalkNext[N] = 1;
  for (size_t J = M.size(); J-- > 0;) {
    const bool RestIsStar = M.substr(J) == "*";
    const bool RestIsStarDotStar = M.substr(J) == "*.*";
    const char C = M[J];
    AnyCur[N] = 0;
    for (size_t I = N + 1; I-- > 0;) {
      bool Walk;
      if (RestIsStar)
        Walk = true;
      else if (I == N)
        Walk = false;
      else if (C == '*')
        Walk = AnyNext[I];
      else if (C == '?')
        Walk = WalkNext[I + 1];
      else
        Walk = WalkNext[I + 1] && SameCharNoCase(static_cast<uint8_t>(Name[I]), static_cast<uint8_t>(C));
      WalkCur[I] = Walk;
      if (I < N) AnyCur[I] = (RestIsStarDotStar || Walk || AnyCur[I + 1]) ? 1 : 0;
    }
    std::swap(WalkNext, WalkCur);
    std::swap(AnyNext, AnyCur);
  }
  return WalkNext[0];
}
