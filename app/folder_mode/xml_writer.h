#pragma once
// A small XML writer: elements, attributes and text, escaped for XML 1.0 in UTF-8. A
// collection's names and manifest values are bytes of any code page: what is not valid
// UTF-8, and the characters XML 1.0 cannot hold at all (controls other than tab, LF, CR;
// U+FFFE, U+FFFF), each become U+FFFD, so the document always parses.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Character data: & < > escaped.
std::string XmlText(std::string_view Bytes);
// An attribute's value in double quotes: & < > " escaped, and tab, LF, CR as character
// references (a parser would turn them into blanks otherwise).
std::string XmlAttribute(std::string_view Bytes);

class TXmlWriter {
public:
  using TAttributes = std::vector<std::pair<std::string, std::string>>;
  explicit TXmlWriter(std::string& Out) : Out_(Out) {}
  void Declaration();  // <?xml version="1.0" encoding="UTF-8"?>
  void Raw(std::string_view Line);  // a line written as it is (a DOCTYPE)
  void Open(std::string_view Name, const TAttributes& Attributes = {});
  void Close();
  void Element(std::string_view Name, std::string_view Text);  // <name>text</name>
  void Empty(std::string_view Name, const TAttributes& Attributes);  // <name a="v"/>
  int Depth() const { return static_cast<int>(Open_.size()); }

private:
  void Indent();
  void Start(std::string_view Name, const TAttributes& Attributes);
  std::string& Out_;
  std::vector<std::string> Open_;
};
