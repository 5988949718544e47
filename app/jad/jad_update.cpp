#include "app/jad/jad_update.h"

namespace {

const TJadSetting* SettingFor(const std::vector<TJadSetting>& Settings, std::string_view Name) {
  for (const TJadSetting& S : Settings)
    if (S.Name == Name) return &S;
  return nullptr;
}

}  // namespace

std::string UpdatedJad(const TJadDescriptor& Jad, const std::vector<TJadSetting>& Settings) {
  const std::string_view Text = Jad.Text();
  const std::vector<TJadLine>& Lines = Jad.Lines();

  std::string_view Break = "\r\n";
  long Last = -1;  // the last line that is not blank
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (Lines[I].BreakEnd > Lines[I].End) Break = Jad.Break(Lines[I]);
    if (Lines[I].Kind != TJadLineKind::lkBlank) Last = static_cast<long>(I);
  }
  // The new lines end as the line they follow does, so the blank line after them is read
  // as before (a CR of theirs before its LF would make one break of the two).
  if (Last >= 0 && Lines[Last].BreakEnd > Lines[Last].End) Break = Jad.Break(Lines[Last]);
  std::vector<char> Present(Settings.size(), 0);
  for (const TJadLine& L : Lines)
    if (L.Kind == TJadLineKind::lkAttribute)
      if (const TJadSetting* S = SettingFor(Settings, Jad.Name(L))) Present[S - Settings.data()] = 1;

  std::string Added;
  for (size_t I = 0; I < Settings.size(); ++I)
    if (!Present[I]) Added.append(Settings[I].Name).append(": ").append(Settings[I].Value).append(Break);

  std::string Out;
  Out.reserve(Text.size() + Added.size() + 64);
  if (Last < 0) Out += Added;  // nothing but blank lines: the new lines go first
  bool Dropping = false;  // the folded lines of a value just replaced
  for (size_t I = 0; I < Lines.size(); ++I) {
    const TJadLine& L = Lines[I];
    if (!(Dropping && L.Kind == TJadLineKind::lkFolded)) {
      Dropping = false;
      const TJadSetting* S = L.Kind == TJadLineKind::lkAttribute ? SettingFor(Settings, Jad.Name(L)) : nullptr;
      const bool FoldedAfter = I + 1 < Lines.size() && Lines[I + 1].Kind == TJadLineKind::lkFolded;
      if (S && (Jad.Value(L) != S->Value || FoldedAfter)) {
        size_t J = I + 1;
        while (J < Lines.size() && Lines[J].Kind == TJadLineKind::lkFolded) ++J;
        // The break of the last line that goes with it: what follows is read as before.
        Out.append(Text.substr(L.Begin, L.ValueBegin - L.Begin)).append(S->Value).append(Jad.Break(Lines[J - 1]));
        Dropping = true;
      } else {
        Out.append(Text.substr(L.Begin, L.BreakEnd - L.Begin));
      }
    }
    // After the last line that is not blank, even when it was a dropped folded line.
    if (static_cast<long>(I) == Last && !Added.empty()) {
      if (Out.back() != '\n' && Out.back() != '\r') Out.append(Break);
      Out += Added;
    }
  }
  return Out;
}
