#pragma once
// A JAD as phones read it: one attribute per line ("name: value"), lines ended by CR LF,
// CR or LF, the value's blanks trimmed, names compared exactly. Phones read each line
// alone, so a line that starts with a blank is not joined to the one before (as a
// manifest's continuation would be): it is a line of its own, and a fault. The reader
// never copies the text: the lines are offsets into it (28 bytes a line), so what it
// holds is bounded by the JAD's size.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// No JAD is read past this: a manifest's main section (at most 16 MiB, as the JAD step
// caps it) with room for the lines a JAD adds.
constexpr int64_t kMaxJadBytes = 16 * 1024 * 1024 + 64 * 1024;

enum class TJadLineKind : uint8_t {
  lkAttribute,  // name: value
  lkBlank,      // nothing but blanks
  lkFolded,     // starts with a space or a tab (a manifest's continuation)
  lkMalformed,  // no colon, or a name that is empty or holds a blank or a control byte
};

struct TJadLine {
  uint32_t Begin = 0, End = 0;  // the line's bytes, without its break
  uint32_t BreakEnd = 0;        // after its break (End for a last line without one)
  uint32_t NameEnd = 0;         // lkAttribute: the colon's place
  uint32_t ValueBegin = 0, ValueEnd = 0;  // lkAttribute: the value, blanks trimmed
  TJadLineKind Kind = TJadLineKind::lkBlank;
};

class TJadDescriptor {
public:
  // Text must outlive the descriptor and hold at most kMaxJadBytes.
  explicit TJadDescriptor(std::string_view Text);

  std::string_view Text() const { return Text_; }
  const std::vector<TJadLine>& Lines() const { return Lines_; }
  std::string_view Name(const TJadLine& L) const { return Text_.substr(L.Begin, L.NameEnd - L.Begin); }
  std::string_view Value(const TJadLine& L) const { return Text_.substr(L.ValueBegin, L.ValueEnd - L.ValueBegin); }
  std::string_view Break(const TJadLine& L) const { return Text_.substr(L.End, L.BreakEnd - L.End); }
  // The last attribute line named exactly Name (the last one wins, as in a properties
  // file); nullptr when there is none.
  const TJadLine* Find(std::string_view Name) const;

private:
  std::string_view Text_;
  std::vector<TJadLine> Lines_;
};

// Version numbers as MIDP writes them: digits, dots between them ("1", "1.0", "2.0.12").
bool IsDottedVersion(std::string_view Value);
// Only decimal digits, at least one.
bool IsDecimalNumber(std::string_view Value);
