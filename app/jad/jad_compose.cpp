#include "app/jad/jad_compose.h"

#include "app/jad/manifest_main_section.h"
#include "platform/CodePage.h"

#include <utility>

namespace {

const std::string CrLf = "\r\n";

bool EndsWithCrLf(const std::string& Text) {
  return Text.size() >= 2 && Text.compare(Text.size() - 2, 2, CrLf) == 0;
}

// A line goes after a final CR LF, or after a new one when the text has none.
void AppendLine(std::string& Text, const std::string& Line) {
  if (EndsWithCrLf(Text)) {
    Text += Line;
    Text += CrLf;
  } else {
    Text += CrLf;
    Text += Line;
  }
}


// Byte length of the name less its last Count characters.
size_t CutLastCharacters(const std::string& Name, size_t Count) {
  if (!IsValidUtf8(Name)) return Name.size() > Count ? Name.size() - Count : 0;
  size_t End = Name.size();
  while (Count > 0 && End > 0) {
    --End;
    while (End > 0 && (static_cast<unsigned char>(Name[End]) & 0xC0) == 0x80) --End;
    --Count;
  }
  return End;
}

}  // namespace

std::string JarFolderPart(const std::string& JarPath) {
  size_t Slash = JarPath.rfind('/');
  return Slash == std::string::npos ? std::string() : JarPath.substr(0, Slash + 1);
}

std::string JarFileName(const std::string& JarPath) {
  return JarPath.substr(JarFolderPart(JarPath).size());
}

std::string JadPathFor(const std::string& JarPath) {
  const std::string Name = JarFileName(JarPath);
  return JarFolderPart(JarPath) + Name.substr(0, CutLastCharacters(Name, 4)) + ".jad";
}

bool HasControlCharacter(const std::string& Text) {
  for (unsigned char C : Text)
    if (C < 0x20) return true;
  return false;
}

std::string LoadJadText(std::string Bytes) {
  if (const size_t Nul = Bytes.find('\0'); Nul != std::string::npos) Bytes.resize(Nul);
  // Only a lone CR or LF changes the length; without one the bytes are the text already.
  size_t Length = Bytes.size();
  for (size_t I = 0; I < Bytes.size(); ++I) {
    if (Bytes[I] == '\r' && I + 1 < Bytes.size() && Bytes[I + 1] == '\n')
      ++I;
    else if (Bytes[I] == '\r' || Bytes[I] == '\n')
      ++Length;
  }
  std::string Text;
  if (Length == Bytes.size()) {
    Text = std::move(Bytes);
  } else if (Bytes.capacity() >= Length + kJadLinesRoom) {
    // Grown in place from the end: the write position never falls behind the read one.
    size_t Read = Bytes.size(), Write = Length;
    Bytes.resize(Length);
    while (Read > 0) {
      const char C = Bytes[--Read];
      if (C == '\n' || C == '\r') {
        if (C == '\n' && Read > 0 && Bytes[Read - 1] == '\r') --Read;
        Bytes[--Write] = '\n';
        Bytes[--Write] = '\r';
      } else {
        Bytes[--Write] = C;
      }
    }
    Text = std::move(Bytes);
  } else {
    Text.reserve(Length + kJadLinesRoom);
    for (size_t I = 0; I < Bytes.size(); ++I) {
      const char C = Bytes[I];
      if (C == '\r') {
        if (I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ++I;
        Text += CrLf;
      } else if (C == '\n') {
        Text += CrLf;
      } else {
        Text += C;
      }
    }
    std::string().swap(Bytes);
  }
  // A byte-order mark would become part of the first attribute's name on a phone.
  if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);
  // A manifest copied as it is makes a JAD that phones misread: folded values cut at the
  // fold, size and URL lines after per-entry sections, or two of each.
  return JadMainSection(std::move(Text));
}

int BufferLineCount(const std::string& Text) {
  if (Text.empty()) return 0;
  int Count = 1;
  for (size_t At = Text.find(CrLf); At != std::string::npos; At = Text.find(CrLf, At + 2)) ++Count;
  return EndsWithCrLf(Text) ? Count - 1 : Count;
}

std::string JarSizeLine(int64_t JarSize) { return "MIDlet-Jar-Size: " + std::to_string(JarSize); }

std::string JarUrlLine(const std::string& JarName) { return "MIDlet-Jar-URL: " + JarName; }

std::string ComposeJad(std::string Text, int64_t JarSize, const std::string& JarName) {
  const std::string Size = JarSizeLine(JarSize);
  const std::string Url = JarUrlLine(JarName);
  Text.reserve(Text.size() + Size.size() + Url.size() + 3 * CrLf.size());
  if (Text.empty()) {  // no lines
    Text = Size;
  } else if (Text == CrLf || (Text.size() >= 4 && Text.compare(Text.size() - 4, 4, CrLf + CrLf) == 0)) {
    // The last line is empty: it takes the size line, and its CR LF stays.
    Text.resize(Text.size() - 2);
    Text += Size;
    Text += CrLf;
  } else {
    AppendLine(Text, Size);
  }
  AppendLine(Text, Url);
  // Every descriptor line ends with a line break; a strict reader drops a last one without.
  if (!EndsWithCrLf(Text)) Text += CrLf;
  return Text;
}
