// The JAD loading step (line breaks, NUL, main section, joined lines, stale size and URL
// removed) on manifests as build tools write them, and on large ones to show it stays
// linear; JadMainSection alone beside it. The folder batch runs it once per JAR.
//
//   build-x/bench/jad_load_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <string>

#include "app/jad/jad_compose.h"
#include "app/jad/manifest_main_section.h"

namespace {

// A jar-tool manifest: CR LF lines folded at 72 bytes, per-entry sections after
// the main one, a stale size line; Sections per-entry blocks.
std::string FoldedManifest(int Sections) {
  const std::string Long =
      "MIDlet-Permissions: javax.microedition.io.Connector.http, javax.microedi\r\n"
      " tion.io.Connector.socket, javax.wireless.messaging.sms.send, javax.micr\r\n"
      " oedition.location.Location\r\n";
  std::string M = "Manifest-Version: 1.0\r\nMIDlet-Name: Sudokumaster\r\nMIDlet-Jar-Size: 12\r\n"
                  "MIDlet-1: Sudokumaster, /icon.png, com.nokia.example.sudokumaster.Sudoku\r\n masterMidlet\r\n" +
                  Long + "Created-By: 17.0.15 (Debian)\r\n\r\n";
  for (int I = 0; I < Sections; ++I)
    M += "Name: com/nokia/example/sudokumaster/Class" + std::to_string(I) +
         ".class\r\nSHA-256-Digest: mOpuTyFvL7S2n/+bOkSELDhobKaF8/VdxIxdP7EQe+Q=\r\n\r\n";
  return M;
}

// One main section of Lines folded lines: the worst case for joining.
std::string HugeMainSection(int Lines) {
  std::string M = "MIDlet-Description: start\r\n";
  for (int I = 0; I < Lines; ++I) M += " continued text of a long description, seventy bytes or so\r\n";
  return M + "MIDlet-Jar-URL: old.jar\r\n";
}

void Load(benchmark::State& State, const std::string& Manifest) {
  for (auto _ : State) benchmark::DoNotOptimize(LoadJadText(Manifest));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Manifest.size()));
  State.SetLabel(std::to_string(Manifest.size()) + " bytes");
}

void Typical(benchmark::State& State) { Load(State, FoldedManifest(0)); }
void Signed(benchmark::State& State) { Load(State, FoldedManifest(static_cast<int>(State.range(0)))); }
void Huge(benchmark::State& State) { Load(State, HugeMainSection(static_cast<int>(State.range(0)))); }

void MainSectionOnly(benchmark::State& State) {
  const std::string Text = HugeMainSection(static_cast<int>(State.range(0)));
  for (auto _ : State) benchmark::DoNotOptimize(JadMainSection(Text));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
}

}  // namespace

BENCHMARK(Typical)->Name("LoadJadText/jar-tool manifest, main section only");
BENCHMARK(Signed)->Name("LoadJadText/signed, per-entry sections")->Arg(10)->Arg(1000);
BENCHMARK(Huge)->Name("LoadJadText/one folded main section, lines")->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(MainSectionOnly)->Name("JadMainSection/one folded main section, lines")->Arg(100)->Arg(100000);
