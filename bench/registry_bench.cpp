// Reading a registry file, for the shapes that once cost far more than their size: a key
// path as deep as the registry allows (512 levels of 255-character names), one 20,000
// levels deep (refused as damaged), and keys with 1,000 to 40,000 values. The anchor is
// the least any reader does: copying the text and finding its line breaks. The ratios
// printed after the table show each parse beside its anchor, and the wide parses beside
// each other: a parse in time linear in the file's size reads 40,000 values in a few times
// what 10,000 take (more than four once the values outgrow the processor's caches), where
// a search of the values so far for each new one took sixteen times as long.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ratio_reporter.h"
#include "reg_file_format.h"

namespace {

constexpr const char* kRoot = "HKEY_CURRENT_USER";

std::string Deep(int levels, std::size_t nameLength) {
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER";
  for (int i = 0; i < levels; ++i) text += "\\" + std::string(nameLength, 'k');
  return text + "]\n\"Trigger\"=dword:0000001e\n\n";
}

std::string Wide(int values) {
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\n";
  char line[48];
  for (int i = 0; i < values; ++i) {
    std::snprintf(line, sizeof line, "\"v%d\"=dword:%08x\n", i, static_cast<unsigned>(i));
    text += line;
  }
  return text + "\n";
}

const std::string& Text(int which) {
  static const std::string texts[] = {Deep(512, 255), Deep(20000, 1), Wide(1000), Wide(10000),
                                      Wide(40000)};
  return texts[which];
}

void Parse(benchmark::State& state, int which, bool expectOk) {
  const std::string& text = Text(which);
  for (auto _ : state) {
    auto parsed = platform::registry::ParseRegFile(text, kRoot);
    if (parsed.ok != expectOk) state.SkipWithError("unexpected parse result");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Anchor(benchmark::State& state, int which) {
  const std::string& text = Text(which);
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(std::count(copy.begin(), copy.end(), '\n'));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseDeepAtTheLimit(benchmark::State& s) { Parse(s, 0, true); }
void BM_AnchorDeepAtTheLimit(benchmark::State& s) { Anchor(s, 0); }
void BM_ParseDeep20000Refused(benchmark::State& s) { Parse(s, 1, false); }
void BM_AnchorDeep20000(benchmark::State& s) { Anchor(s, 1); }
void BM_ParseWide1000(benchmark::State& s) { Parse(s, 2, true); }
void BM_ParseWide10000(benchmark::State& s) { Parse(s, 3, true); }
void BM_ParseWide40000(benchmark::State& s) { Parse(s, 4, true); }
void BM_AnchorWide40000(benchmark::State& s) { Anchor(s, 4); }
BENCHMARK(BM_ParseDeepAtTheLimit);
BENCHMARK(BM_AnchorDeepAtTheLimit);
BENCHMARK(BM_ParseDeep20000Refused);
BENCHMARK(BM_AnchorDeep20000);
BENCHMARK(BM_ParseWide1000);
BENCHMARK(BM_ParseWide10000);
BENCHMARK(BM_ParseWide40000);
BENCHMARK(BM_AnchorWide40000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios({{"BM_ParseDeepAtTheLimit", "BM_AnchorDeepAtTheLimit"},
                        {"BM_ParseDeep20000Refused", "BM_AnchorDeep20000"},
                        {"BM_ParseWide40000", "BM_AnchorWide40000"},
                        {"BM_ParseWide10000", "BM_ParseWide1000"},
                        {"BM_ParseWide40000", "BM_ParseWide10000"}});
  benchmark::Shutdown();
  return 0;
}
