#include "app/folder_mode/xml_writer.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at P (shortest form, no surrogate, at most
// U+10FFFF), or 0; Code gets its code point.
size_t Utf8At(std::string_view S, size_t P, unsigned& Code) {
  const auto B = [&](size_t I) { return static_cast<unsigned char>(S[I]); };
  const unsigned char C = B(P);
  if (C < 0x80) {
    Code = C;
    return 1;
  }
  size_t N;
  unsigned Min;
  if ((C & 0xE0) == 0xC0) {
    N = 2, Code = C & 0x1F, Min = 0x80;
  } else if ((C & 0xF0) == 0xE0) {
    N = 3, Code = C & 0x0F, Min = 0x800;
  } else if ((C & 0xF8) == 0xF0) {
    N = 4, Code = C & 0x07, Min = 0x10000;
  } else {
    return 0;
  }
  if (P + N > S.size()) return 0;
  for (size_t I = 1; I < N; ++I) {
    if ((B(P + I) & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (B(P + I) & 0x3F);
  }
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return N;
}

bool AllowedInXml(unsigned Code) {
  if (Code < 0x20) return Code == 0x09 || Code == 0x0A || Code == 0x0D;
  return Code != 0xFFFE && Code != 0xFFFF;
}

std::string Escaped(std::string_view S, bool Attribute) {
  std::string Out;
  Out.reserve(S.size() + 8);
  for (size_t P = 0; P < S.size();) {
    unsigned Code = 0;
    const size_t N = Utf8At(S, P, Code);
    if (N == 0 || !AllowedInXml(Code)) {
      Out += kReplacement;
      P += N ? N : 1;
      continue;
    }
    switch (Code) {
      case '&': Out += "&amp;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      case '"': Out += Attribute ? "&quot;" : "\""; break;
      case '\t': Out += Attribute ? "&#9;" : "\t"; break;
      case '\n': Out += Attribute ? "&#10;" : "\n"; break;
      case '\r': Out += "&#13;"; break;  // a parser would make a bare CR a LF
      default: Out.append(S.substr(P, N));
    }
    P += N;
  }
  return Out;
}

}  // namespace

std::string XmlText(std::string_view Bytes) { return Escaped(Bytes, false); }
std::string XmlAttribute(std::string_view Bytes) { return "\"" + Escaped(Bytes, true) + "\""; }

void TXmlWriter::Declaration() { Out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }

void TXmlWriter::Raw(std::string_view Line) { Out_.append(Line).append("\n"); }

void TXmlWriter::Indent() { Out_.append(Open_.size(), '\t'); }

void TXmlWriter::Start(std::string_view Name, const TAttributes& Attributes) {
  Indent();
  Out_.append("<").append(Name);
  for (const auto& [Key, Value] : Attributes) Out_.append(" ").append(Key).append("=").append(XmlAttribute(Value));
}

void TXmlWriter::Open(std::string_view Name, const TAttributes& Attributes) {
  Start(Name, Attributes);
  Out_ += ">\n";
  Open_.emplace_back(Name);
}

void TXmlWriter::Close() {
  if (Open_.empty()) return;
  const std::string Name = std::move(Open_.back());
  Open_.pop_back();
  Indent();
  Out_.append("</").append(Name).append(">\n");
}

void TXmlWriter::Element(std::string_view Name, std::string_view Text) {
  Indent();
  Out_.append("<").append(Name).append(">").append(XmlText(Text)).append("</").append(Name).append(">\n");
}

void TXmlWriter::Empty(std::string_view Name, const TAttributes& Attributes) {
  Start(Name, Attributes);
  Out_ += "/>\n";
}
