#pragma once
// What of a manifest goes into a JAD, and the main attributes as name/value pairs.
// Phones read a JAD line by line, one "name: value" per line, so the manifest's folding
// and its per-entry sections must not reach it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A text whose line breaks are all CR LF, reduced to what a JAD should hold, in this order:
// - the main section: everything after the first empty line goes (the empty line and its
//   CR LF stay, so the size line takes its place);
// - continuation lines joined: a CR LF followed by a space is removed with that space, so
//   a value folded over several lines is one line again (a first line starting with a
//   space stays as it is);
// - every line whose name (the text before its first colon) is MIDlet-Jar-Size or
//   MIDlet-Jar-URL in any ASCII case goes with its CR LF: the JAD gets the true ones.
// Linear in the text's length.
std::string JadMainSection(std::string Text);

struct TMainAttribute {
  std::string Name;   // as written: the text before the first colon
  std::string Value;  // after the colon and the one space that separates it, kept as is
};

// The main attributes of a text as LoadJadText gives it, in their order: one per line that
// holds a colon, up to the first empty line; other lines are skipped. With Only, just those
// of these names in any ASCII case: a few looked up in a JAD of many are not copied all.
std::vector<TMainAttribute> ParseMainAttributes(std::string_view Text, std::span<const char* const> Only = {});

// The value of the attribute named Name in any ASCII case (the last one when there are
// several, as the JDK keeps it); nullptr when there is none.
const std::string* FindMainAttribute(const std::vector<TMainAttribute>& Attributes, std::string_view Name);
