#pragma once
// The JAD as the server hands it out: the JAD of the JAR (composed as `quillet FILE.jar`
// composes it, or the JAD file beside the JAR), with the lines that name this server.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using TJadAttribute = std::pair<std::string, std::string>;  // name, value

// Each line whose name (the text before its first colon) is one of Attributes' names in
// any ASCII case becomes "Name: Value", keeping its line break; a name with no line is
// added as a new line after the last line that is not empty, with the text's own line
// break (that of its first line; CR LF when it has none). A leading UTF-8 byte-order
// mark goes: it would become part of the first attribute's name on a phone.
std::string SetJadAttributes(std::string Text, const std::vector<TJadAttribute>& Attributes);

// The three lines a served JAD carries: MIDlet-Jar-Size, MIDlet-Jar-URL and
// MIDlet-Install-Notify (none when NotifyUrl is empty).
std::string ServedJadText(const std::string& Jad, int64_t JarBytes, const std::string& JarUrl,
                          const std::string& NotifyUrl);
