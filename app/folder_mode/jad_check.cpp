#include "app/folder_mode/jad_check.h"

#include "app/folder_mode/report_path.h"

namespace {

const char* const kInJad[] = {"MIDlet-Name", "MIDlet-Version", "MIDlet-Vendor", "MIDlet-Jar-URL", "MIDlet-Jar-Size"};
const char* const kInEither[] = {"MIDlet-1", "MicroEdition-Profile", "MicroEdition-Configuration"};
const char* const kSame[] = {"MIDlet-Name", "MIDlet-Version", "MIDlet-Vendor"};
constexpr size_t kLinesNamed = 3;  // bad lines named one by one; the rest counted

std::string Quoted(std::string_view V) { return "\"" + std::string(V) + "\""; }

std::string Joined(const std::vector<std::string>& Parts) {
  std::string Out;
  for (const std::string& P : Parts) Out += (Out.empty() ? "" : "; ") + P;
  return Out;
}

// The JAD's value of Name, or nullptr when the JAD has no such line or it is empty.
bool JadValue(const TJadDescriptor& Jad, const char* Name, std::string_view& Value) {
  const TJadLine* L = Jad.Find(Name);
  if (!L || Jad.Value(*L).empty()) return false;
  Value = Jad.Value(*L);
  return true;
}

const std::string* ManifestValue(const TPairFacts& F, const char* Name) {
  const std::string* V = FindMainAttribute(F.Manifest, Name);
  return V && !V->empty() ? V : nullptr;
}

std::string_view WithoutLeadingZeros(std::string_view V) {
  while (V.size() > 1 && V.front() == '0') V.remove_prefix(1);
  return V;
}

bool HasScheme(std::string_view Url) {
  if (Url.empty() || !((Url[0] >= 'a' && Url[0] <= 'z') || (Url[0] >= 'A' && Url[0] <= 'Z'))) return false;
  for (char C : Url) {
    if (C == ':') return true;
    const bool Ok = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '+' ||
                    C == '-' || C == '.';
    if (!Ok) return false;
  }
  return false;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// %XX undone, the query and fragment dropped.
std::string Decoded(std::string_view Url) {
  std::string Out;
  for (size_t I = 0; I < Url.size(); ++I) {
    if (Url[I] == '?' || Url[I] == '#') break;
    if (Url[I] == '%' && I + 2 < Url.size() && HexDigit(Url[I + 1]) >= 0 && HexDigit(Url[I + 2]) >= 0) {
      Out += static_cast<char>(HexDigit(Url[I + 1]) * 16 + HexDigit(Url[I + 2]));
      I += 2;
    } else {
      Out += Url[I];
    }
  }
  return Out;
}

std::vector<std::string> Segments(std::string_view Path) {
  std::vector<std::string> Out;
  size_t At = 0;
  while (At <= Path.size()) {
    size_t End = Path.find('/', At);
    if (End == std::string_view::npos) End = Path.size();
    if (End > At) Out.emplace_back(Path.substr(At, End - At));
    At = End + 1;
  }
  return Out;
}

bool Resolves(std::string_view Url, const std::vector<std::string>& Jar, bool Absolute) {
  std::vector<std::string> Path(Jar.begin(), Jar.end() - 1);  // the JAD's folder is the JAR's
  for (std::string& S : Segments(Url)) {
    if (S == ".") continue;
    if (S == "..") {
      if (!Path.empty() && Path.back() != "..")
        Path.pop_back();
      else if (!Absolute)
        Path.push_back(S);  // above a relative folder: cannot come back to the JAR
      continue;
    }
    Path.push_back(std::move(S));
  }
  return Path == Jar;
}

}  // namespace

bool UrlNamesJar(std::string_view Url, const std::string& JarPath) {
  if (HasScheme(Url) || (!Url.empty() && Url[0] == '/')) return true;
  const std::string Normal = ReportPath(JarPath);
  const std::vector<std::string> Jar = Segments(Normal);
  if (Jar.empty()) return false;
  const bool Absolute = !Normal.empty() && Normal[0] == '/';
  return Resolves(Url, Jar, Absolute) || Resolves(Decoded(Url), Jar, Absolute);
}

std::vector<TPairProblem> CheckPair(const TJadDescriptor& Jad, const TPairFacts& F) {
  std::vector<std::string> Invalid, Differ;
  std::vector<TPairProblem> Out;

  if (Jad.Text().substr(0, 3) == "\xEF\xBB\xBF")
    Invalid.push_back("it starts with a UTF-8 byte-order mark, which phones read as part of the first name");
  size_t Bad = 0, Number = 0;
  for (const TJadLine& L : Jad.Lines()) {
    ++Number;
    if (L.Kind != TJadLineKind::lkFolded && L.Kind != TJadLineKind::lkMalformed) continue;
    if (++Bad > kLinesNamed) continue;
    Invalid.push_back("line " + std::to_string(Number) +
                      (L.Kind == TJadLineKind::lkFolded ? " starts with a blank (a folded line: phones read each line alone)"
                                                        : " is not \"name: value\""));
  }
  if (Bad > kLinesNamed) Invalid.push_back(std::to_string(Bad - kLinesNamed) + " more such lines");

  std::string_view V;
  for (const char* Name : kInJad)
    if (!JadValue(Jad, Name, V)) Invalid.push_back(std::string(Name) + " is missing");
  for (const char* Name : kInEither)
    if (!JadValue(Jad, Name, V) && !ManifestValue(F, Name))
      Invalid.push_back(std::string(Name) + " is missing (from the JAD and the manifest)");
  if (JadValue(Jad, "MIDlet-Version", V) && !IsDottedVersion(V))
    Invalid.push_back("MIDlet-Version " + Quoted(V) + " is not digits and dots");
  if (const std::string* M = ManifestValue(F, "MIDlet-Version"); M && !IsDottedVersion(*M))
    Invalid.push_back("the manifest's MIDlet-Version " + Quoted(*M) + " is not digits and dots");

  std::string_view Size;
  if (JadValue(Jad, "MIDlet-Jar-Size", Size)) {
    if (!IsDecimalNumber(Size)) {
      Invalid.push_back("MIDlet-Jar-Size " + Quoted(Size) + " is not a number");
    } else if (F.JarBytes >= 0 && WithoutLeadingZeros(Size) != std::to_string(F.JarBytes)) {
      Out.push_back({"size-mismatch",
                     "MIDlet-Jar-Size is " + std::string(Size) + ", the JAR has " + std::to_string(F.JarBytes) + " bytes"});
    }
  }
  for (const char* Name : kSame) {
    if (!JadValue(Jad, Name, V)) continue;
    const std::string* M = ManifestValue(F, Name);
    if (!M)
      Differ.push_back(std::string(Name) + ": the JAD says " + Quoted(V) + ", the manifest has none");
    else if (*M != V)
      Differ.push_back(std::string(Name) + ": the JAD says " + Quoted(V) + ", the manifest " + Quoted(*M));
  }
  if (!Differ.empty()) Out.push_back({"attribute-mismatch", Joined(Differ)});
  if (!Invalid.empty()) Out.push_back({"invalid-descriptor", Joined(Invalid)});
  std::string_view Url;
  if (JadValue(Jad, "MIDlet-Jar-URL", Url) && !UrlNamesJar(Url, F.JarPath)) {
    const std::string Name = F.JarPath.substr(F.JarPath.rfind('/') + 1);
    Out.push_back({"url-mismatch", "MIDlet-Jar-URL " + Quoted(Url) + " does not name " + Quoted(Name)});
  }
  if (!F.Damage.empty()) Out.push_back({"damaged", F.Damage});
  return Out;
}
