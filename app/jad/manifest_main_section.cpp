#include "app/jad/manifest_main_section.h"

#include <algorithm>

#include "platform/Locale.h"

namespace {

constexpr std::string_view CrLf = "\r\n";

// Build tools write these, often stale: two of each in a JAD leave a phone to guess.
bool IsJarSizeOrUrl(std::string_view Line) {
  const size_t Colon = Line.find(':');
  if (Colon == std::string_view::npos) return false;
  const std::string_view Name = Line.substr(0, Colon);
  return SameAsciiIgnoreCase(Name, "MIDlet-Jar-Size") || SameAsciiIgnoreCase(Name, "MIDlet-Jar-URL");
}

// The length of the main section: up to and including the first empty line.
size_t MainSectionLength(std::string_view Text) {
  if (Text.substr(0, 2) == CrLf) return 2;
  const size_t Blank = Text.find("\r\n\r\n");
  return Blank == std::string_view::npos ? Text.size() : Blank + 4;
}

}  // namespace

std::string JadMainSection(std::string Text) {
  Text.resize(MainSectionLength(Text));

  // Within the main section every line but a last empty one has text, so each CR LF
  // followed by a space folds a value.
  size_t Out = 0;
  for (size_t In = 0; In < Text.size();) {
    if (Text[In] == '\r' && Text.compare(In, 3, "\r\n ") == 0) {
      In += 3;
    } else {
      Text[Out++] = Text[In++];
    }
  }
  Text.resize(Out);

  Out = 0;
  for (size_t Line = 0; Line < Text.size();) {
    const size_t Break = Text.find(CrLf, Line);
    const size_t End = Break == std::string::npos ? Text.size() : Break;
    const size_t Next = Break == std::string::npos ? Text.size() : Break + 2;
    if (!IsJarSizeOrUrl(std::string_view(Text).substr(Line, End - Line))) {
      if (Out != Line) std::copy(Text.begin() + Line, Text.begin() + Next, Text.begin() + Out);
      Out += Next - Line;
    }
    Line = Next;
  }
  Text.resize(Out);
  return Text;
}

std::vector<TMainAttribute> ParseMainAttributes(std::string_view Text, std::span<const char* const> Only) {
  const auto Wanted = [Only](std::string_view Name) {
    return Only.empty() ||
           std::any_of(Only.begin(), Only.end(), [Name](const char* W) { return SameAsciiIgnoreCase(Name, W); });
  };
  std::vector<TMainAttribute> Attributes;
  for (size_t Line = 0; Line < Text.size();) {
    const size_t Break = Text.find(CrLf, Line);
    const std::string_view Piece = Text.substr(Line, Break == std::string_view::npos ? Break : Break - Line);
    if (Piece.empty()) break;  // the end of the main section
    const size_t Colon = Piece.find(':');
    if (Colon != std::string_view::npos && Wanted(Piece.substr(0, Colon))) {
      std::string_view Value = Piece.substr(Colon + 1);
      if (!Value.empty() && Value.front() == ' ') Value.remove_prefix(1);
      Attributes.push_back({std::string(Piece.substr(0, Colon)), std::string(Value)});
    }
    if (Break == std::string_view::npos) break;
    Line = Break + 2;
  }
  return Attributes;
}

const std::string* FindMainAttribute(const std::vector<TMainAttribute>& Attributes, std::string_view Name) {
  for (auto It = Attributes.rbegin(); It != Attributes.rend(); ++It)
    if (SameAsciiIgnoreCase(It->Name, Name)) return &It->Value;
  return nullptr;
}
