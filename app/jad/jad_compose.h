#pragma once
// The JAD's name and text as pure functions of the JAR's path, size and manifest bytes.
#include <cstddef>
#include <cstdint>
#include <string>

// Everything up to and including the last "/" ("" when the path has none).
std::string JarFolderPart(const std::string& JarPath);
// The JAR's file name: what follows the folder part.
std::string JarFileName(const std::string& JarPath);
// The folder part, the file name less its last four characters, then ".jad". Characters
// are UTF-8 characters when the name is valid UTF-8, else bytes; a name of four
// characters or fewer leaves ".jad" alone.
std::string JadPathFor(const std::string& JarPath);
// True when the text holds a byte below 0x20 (CR, LF, TAB and the other controls).
bool HasControlCharacter(const std::string& Text);

// Loading rules: every CR LF, lone CR and lone LF becomes CR LF; the text ends at its
// first NUL byte. Then a leading UTF-8 byte-order mark goes, and only what a phone reads
// right is kept (JadMainSection): the main section, continuation lines joined, no
// MIDlet-Jar-Size or MIDlet-Jar-URL of its own.
// Works in place when the bytes' own storage has room (JadTextSpare).
std::string LoadJadText(std::string Bytes);
// What the composition adds at most (the two lines and their breaks; a file name has at
// most 255 bytes).
constexpr size_t kJadLinesRoom = 512;
// The capacity to reserve behind a manifest's bytes, for Bytes or fewer of them, so that
// they become the JAD without a second copy: each lone CR or LF grows by a byte (room for
// one in eight bytes), then the lines. Room that is never written costs no memory.
constexpr size_t JadTextSpare(size_t Bytes) { return Bytes / 8 + kJadLinesRoom; }
// Lines of a buffer text: pieces between CR LFs; the empty piece after a final CR LF does
// not count.
int BufferLineCount(const std::string& Text);
// The two added lines.
std::string JarSizeLine(int64_t JarSize);
std::string JarUrlLine(const std::string& JarName);
// Composition: the size line (into a last empty line, or appended), then the URL line;
// the JAD always ends with CR LF.
// The text's own storage becomes the JAD's.
std::string ComposeJad(std::string Text, int64_t JarSize, const std::string& JarName);
