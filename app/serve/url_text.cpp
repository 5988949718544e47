#include "app/serve/url_text.h"

namespace {

bool IsUnreserved(unsigned char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '.' ||
         C == '_' || C == '~';
}

}  // namespace

std::string PercentEncodeSegment(const std::string& Segment) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string Out;
  Out.reserve(Segment.size());
  for (const char Ch : Segment) {
    const auto C = static_cast<unsigned char>(Ch);
    if (IsUnreserved(C)) {
      Out += Ch;
    } else {
      Out += '%';
      Out += kHex[C >> 4];
      Out += kHex[C & 15];
    }
  }
  return Out;
}

std::string UrlPath(const std::vector<std::string>& Segments, bool Folder) {
  std::string Out;
  for (const std::string& S : Segments) Out += "/" + PercentEncodeSegment(S);
  if (Folder || Out.empty()) Out += "/";
  return Out;
}
