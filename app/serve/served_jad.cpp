#include "app/serve/served_jad.h"

#include <string_view>

#include "platform/Locale.h"

namespace {

struct TLine {
  size_t Start, End, Next;  // text [Start, End), line break [End, Next)
};

std::vector<TLine> Lines(const std::string& Text) {
  std::vector<TLine> Out;
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t Feed = Text.find('\n', Start);
    if (Feed == std::string::npos) {
      Out.push_back({Start, Text.size(), Text.size()});
      break;
    }
    const size_t End = Feed > Start && Text[Feed - 1] == '\r' ? Feed - 1 : Feed;
    Out.push_back({Start, End, Feed + 1});
    Start = Feed + 1;
  }
  return Out;
}

const TJadAttribute* Named(std::string_view Line, const std::vector<TJadAttribute>& Attributes) {
  const size_t Colon = Line.find(':');
  if (Colon == std::string_view::npos) return nullptr;
  const std::string_view Name = Line.substr(0, Colon);
  for (const TJadAttribute& A : Attributes)
    if (Name.size() == A.first.size() && SameAsciiIgnoreCase(Name, A.first)) return &A;
  return nullptr;
}

}  // namespace

std::string SetJadAttributes(std::string Text, const std::vector<TJadAttribute>& Attributes) {
  static const std::string kBom = "\xEF\xBB\xBF";
  if (Text.compare(0, kBom.size(), kBom) == 0) Text.erase(0, kBom.size());
  const std::vector<TLine> In = Lines(Text);
  const std::string Break = !In.empty() && In[0].Next > In[0].End ? Text.substr(In[0].End, In[0].Next - In[0].End)
                                                                   : std::string("\r\n");
  size_t LastFull = 0;  // lines up to here: the new ones go after them
  for (size_t I = 0; I < In.size(); ++I)
    if (In[I].End > In[I].Start) LastFull = I + 1;

  std::vector<bool> Seen(Attributes.size(), false);
  std::string Out;
  Out.reserve(Text.size() + 256);
  const auto Added = [&] {
    for (size_t A = 0; A < Attributes.size(); ++A)
      if (!Seen[A]) Out += Attributes[A].first + ": " + Attributes[A].second + Break;
  };
  for (size_t I = 0; I < In.size(); ++I) {
    const TLine& L = In[I];
    const std::string_view Line(Text.data() + L.Start, L.End - L.Start);
    std::string_view LineBreak(Text.data() + L.End, L.Next - L.End);
    if (const TJadAttribute* A = Named(Line, Attributes)) {
      Seen[static_cast<size_t>(A - Attributes.data())] = true;
      Out += A->first + ": " + A->second;
    } else {
      Out += Line;
    }
    if (I + 1 == LastFull) {
      Out += LineBreak.empty() ? std::string_view(Break) : LineBreak;
      Added();
      continue;
    }
    Out += LineBreak;
  }
  if (LastFull == 0) {  // nothing but empty lines: the new lines first
    std::string Rest = std::move(Out);
    Out.clear();
    Added();
    Out += Rest;
  }
  return Out;
}

std::string ServedJadText(const std::string& Jad, int64_t JarBytes, const std::string& JarUrl,
                          const std::string& NotifyUrl) {
  std::vector<TJadAttribute> Attributes = {{"MIDlet-Jar-Size", std::to_string(JarBytes)}, {"MIDlet-Jar-URL", JarUrl}};
  if (!NotifyUrl.empty()) Attributes.push_back({"MIDlet-Install-Notify", NotifyUrl});
  return SetJadAttributes(Jad, Attributes);
}
