#pragma once
// The main attributes of a JAR manifest (or of a JAD made from one), as the JAR manifest
// format reads them: the lines up to the first empty one, continuation lines (a leading
// space) joined, the name up to the first colon, the value trimmed.
#include <string>
#include <string_view>
#include <vector>

struct TManifestAttribute {
  std::string Name;   // as written
  std::string Value;  // continuation lines joined, blanks trimmed at both ends
};

std::vector<TManifestAttribute> MainAttributes(std::string_view Text);

// The value of Name, ASCII letters compared without case; the last one wins, as the JDK
// reads a repeated name. nullptr when absent.
const std::string* FindAttribute(const std::vector<TManifestAttribute>& Attributes, std::string_view Name);
