// The wildcard matcher on hostile and everyday masks, beside the plain recursion that
// tries every split without remembering any (the cost the matcher must not have).
//
//   build-x/bench/matcher_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <string>

#include "archive/ZCStrFunc.h"
#include "tests/support/ReferenceMatch.h"

namespace {

// Stars that can each take any run of "a", and a last letter the name lacks.
std::string HostileMask(int Stars) {
  std::string Mask;
  for (int I = 0; I < Stars; ++I) Mask += "*a";
  return Mask + "b";
}

template <bool (*Match)(const char*, const char*)>
void Hostile(benchmark::State& State) {
  InitCaseTables();
  const std::string Name(static_cast<size_t>(State.range(1)), 'a');
  const std::string Mask = HostileMask(static_cast<int>(State.range(0)));
  for (auto _ : State) benchmark::DoNotOptimize(Match(Name.c_str(), Mask.c_str()));
  State.SetLabel(std::to_string(State.range(0)) + " stars, " + std::to_string(State.range(1)) + " bytes");
}

void Manifest(benchmark::State& State) {
  InitCaseTables();
  for (auto _ : State) {
    benchmark::DoNotOptimize(MatchesMask("META-INF/MANIFEST.MF", "*.MF"));
    benchmark::DoNotOptimize(MatchesMask("com/example/game/resources/level12.png", "*.MF"));
  }
}

}  // namespace

// The case to answer for: 30 stars against a 250-byte name.
BENCHMARK(Hostile<MatchesMask>)->Name("MatchesMask/hostile")->Args({30, 250})->Args({4, 40})->Args({100, 1000});
// The recursion only where it still ends: already slow at 4 stars and 40 bytes.
BENCHMARK(Hostile<ReferenceMatch>)->Name("Recursion/hostile")->Args({3, 40})->Args({4, 40});
BENCHMARK(Manifest)->Name("MatchesMask/manifest, two names");
