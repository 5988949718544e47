#include "app/serve/index_page.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/Locale.h"

namespace {

// The length of the UTF-8 sequence at Text[I] that XML takes as a character, 0 when the
// bytes there are none (a stray byte, an overlong form, a surrogate, U+FFFE, U+FFFF).
size_t XmlCharLength(std::string_view Text, size_t I) {
  const auto B = [&](size_t K) { return static_cast<unsigned char>(Text[I + K]); };
  const unsigned char C = B(0);
  if (C < 0x80) return C >= 0x20 || C == '\t' || C == '\n' || C == '\r' ? 1 : 0;
  size_t N;
  uint32_t Code;
  if (C >= 0xC2 && C <= 0xDF) N = 2, Code = C & 0x1F;
  else if (C >= 0xE0 && C <= 0xEF) N = 3, Code = C & 0x0F;
  else if (C >= 0xF0 && C <= 0xF4) N = 4, Code = C & 0x07;
  else return 0;
  if (I + N > Text.size()) return 0;
  for (size_t K = 1; K < N; ++K) {
    if ((B(K) & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (B(K) & 0x3F);
  }
  if ((N == 3 && Code < 0x800) || (N == 4 && (Code < 0x10000 || Code > 0x10FFFF))) return 0;
  if ((Code >= 0xD800 && Code <= 0xDFFF) || Code == 0xFFFE || Code == 0xFFFF) return 0;
  return N;
}

}  // namespace

std::string XmlEscaped(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size();) {
    const char C = Text[I];
    switch (C) {
      case '&': Out += "&amp;"; ++I; continue;
      case '<': Out += "&lt;"; ++I; continue;
      case '>': Out += "&gt;"; ++I; continue;
      case '"': Out += "&quot;"; ++I; continue;
      default: break;
    }
    const size_t N = XmlCharLength(Text, I);
    if (N == 0) {
      Out += "\xEF\xBF\xBD";  // U+FFFD: a name in another code page still shows, marked
      ++I;
    } else {
      Out.append(Text, I, N);
      I += N;
    }
  }
  return Out;
}

std::string SizeText(int64_t Bytes) {
  char Text[32];
  if (Bytes < 1024) return std::to_string(Bytes) + " bytes";
  if (Bytes < 1024 * 1024) {
    std::snprintf(Text, sizeof Text, "%lld kB", static_cast<long long>((Bytes + 1023) / 1024));
  } else {
    std::snprintf(Text, sizeof Text, "%.1f MB", static_cast<double>(Bytes) / (1024.0 * 1024.0));
  }
  return Text;
}

bool AcceptsXhtmlMp(const std::string& Accept) {
  static const std::string_view kType = "application/vnd.wap.xhtml+xml";
  size_t Start = 0;
  while (Start <= Accept.size()) {
    const size_t Comma = std::min(Accept.find(',', Start), Accept.size());
    std::string_view Item(Accept.data() + Start, Comma - Start);
    const size_t Semi = Item.find(';');
    std::string_view Type = Item.substr(0, Semi);
    while (!Type.empty() && (Type.front() == ' ' || Type.front() == '\t')) Type.remove_prefix(1);
    while (!Type.empty() && (Type.back() == ' ' || Type.back() == '\t')) Type.remove_suffix(1);
    if (Type.size() == kType.size() && SameAsciiIgnoreCase(Type, kType)) {
      // "q=0" (or 0.0, 0.00...) refuses it.
      bool Refused = false;
      for (size_t At = Semi; At != std::string_view::npos && At < Item.size(); At = Item.find(';', At + 1)) {
        std::string_view Param = Item.substr(At + 1);
        Param = Param.substr(0, Param.find(';'));
        while (!Param.empty() && Param.front() == ' ') Param.remove_prefix(1);
        if (Param.size() >= 2 && (Param[0] == 'q' || Param[0] == 'Q') && Param[1] == '=') {
          const std::string_view Value = Param.substr(2);
          Refused = !Value.empty() && Value.find_first_not_of("0. ") == std::string_view::npos;
        }
      }
      if (!Refused) return true;
    }
    Start = Comma + 1;
  }
  return false;
}

std::string IndexPageText(const TIndexPage& Page) {
  const std::string Folder = XmlEscaped(Page.Folder);
  std::string Out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE html PUBLIC \"-//WAPFORUM//DTD XHTML Mobile 1.0//EN\" "
      "\"http://www.wapforum.org/DTD/xhtml-mobile10.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
      "<head><title>Quillet " + Folder + "</title></head>\n"
      "<body>\n"
      "<h1>" + Folder + "</h1>\n";
  if (!Page.UpHref.empty()) Out += "<p><a href=\"" + XmlEscaped(Page.UpHref) + "\">Up</a></p>\n";
  if (Page.Entries.empty()) {
    Out += "<p>No applications here.</p>\n";
  } else {
    Out += "<ul>\n";
    for (const TIndexEntry& E : Page.Entries) {
      Out += "<li><a href=\"" + XmlEscaped(E.Href) + "\">" + XmlEscaped(E.Title) + "</a>";
      if (!E.Details.empty()) Out += "<br/>" + XmlEscaped(E.Details);
      Out += "</li>\n";
    }
    Out += "</ul>\n";
  }
  if (Page.Pages > 1) {
    Out += "<p>Page " + std::to_string(Page.Page) + " of " + std::to_string(Page.Pages);
    if (!Page.PreviousHref.empty()) Out += " <a href=\"" + XmlEscaped(Page.PreviousHref) + "\">Previous</a>";
    if (!Page.NextHref.empty()) Out += " <a href=\"" + XmlEscaped(Page.NextHref) + "\">Next</a>";
    Out += "</p>\n";
  }
  Out += "</body>\n</html>\n";
  return Out;
}
