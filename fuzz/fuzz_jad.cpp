// The JAD reader of --check and --update reads files of the user's collection: whatever
// the bytes, reading, checking and updating must not crash, must finish in time linear
// in the JAD's size, must hold memory bounded by it, and the update must change only the
// lines it names (and stay put when done again).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationMeter.h"
#include "app/folder_mode/jad_check.h"
#include "app/jad/jad_descriptor.h"
#include "app/jad/jad_update.h"

namespace {

[[noreturn]] void Fail(const char* What) {
  std::fprintf(stderr, "fuzz_jad: %s\n", What);
  std::abort();
}

const std::vector<TJadSetting> kSettings = {{"MIDlet-Jar-Size", "5654"}, {"MIDlet-Jar-URL", "g.jar"},
                                            {"MIDlet-Name", "Game"}};

bool Named(std::string_view Name) {
  for (const TJadSetting& S : kSettings)
    if (S.Name == Name) return true;
  return false;
}

// The lines the update must keep: every line but blank and folded ones and those it names,
// without their breaks (a last line may get one).
std::vector<std::string_view> Kept(const TJadDescriptor& Jad) {
  std::vector<std::string_view> Out;
  for (const TJadLine& L : Jad.Lines()) {
    if (L.Kind == TJadLineKind::lkBlank || L.Kind == TJadLineKind::lkFolded) continue;
    if (L.Kind == TJadLineKind::lkAttribute && Named(Jad.Name(L))) continue;
    Out.push_back(Jad.Text().substr(L.Begin, L.End - L.Begin));
  }
  return Out;
}

void CheckLines(const TJadDescriptor& Jad) {
  size_t At = 0;
  for (const TJadLine& L : Jad.Lines()) {
    if (L.Begin != At || L.End < L.Begin || L.BreakEnd < L.End || L.BreakEnd - L.End > 2) Fail("lines do not tile the text");
    if (L.Kind == TJadLineKind::lkAttribute &&
        !(L.Begin < L.NameEnd && L.NameEnd < L.ValueBegin + 1 && L.ValueBegin <= L.ValueEnd && L.ValueEnd <= L.End))
      Fail("an attribute's parts lie outside its line");
    At = L.BreakEnd;
  }
  if (At != Jad.Text().size()) Fail("lines do not cover the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > static_cast<size_t>(kMaxJadBytes)) return 0;
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const int64_t Budget = (1 << 20) + 64 * static_cast<int64_t>(Size);
  TAllocationMeter Meter;
  {
    const TJadDescriptor Jad(Text);
    CheckLines(Jad);
    TPairFacts Facts;
    Facts.Manifest = {{"MIDlet-Name", "Game"}, {"MIDlet-Version", "1.0"}, {"MIDlet-Vendor", "V"}};
    Facts.JarBytes = 5654;
    Facts.JarPath = "/c/g.jar";
    volatile size_t Problems = CheckPair(Jad, Facts).size();
    (void)Problems;

    const std::string Once = UpdatedJad(Jad, kSettings);
    const TJadDescriptor After(Once);
    CheckLines(After);
    for (const TJadSetting& S : kSettings) {
      const TJadLine* L = After.Find(S.Name);
      if (!L || After.Value(*L) != S.Value) Fail("a setting is not in the updated JAD");
    }
    if (Kept(Jad) != Kept(After)) Fail("the update changed a line it does not name");
    if (UpdatedJad(After, kSettings) != Once) Fail("a second update changed the JAD again");
  }
  Meter.Stop();
  if (Meter.Peak() > Budget) Fail("memory beyond what the JAD's size allows");
  return 0;
}
