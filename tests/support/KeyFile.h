#pragma once
// Reading a Desktop Entry (key file) back, as the freedesktop.org rules say: groups of
// "Key=Value" lines, comments and blank lines skipped, blanks around "=" dropped. A line
// that is no key, or a key given twice in a group, fails the test that reads it.
#include <map>
#include <string>

using TKeyFile = std::map<std::string, std::map<std::string, std::string>>;  // group -> key -> raw value

TKeyFile ParseKeyFile(const std::string& Text);
