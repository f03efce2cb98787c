// Prints the estimator's accuracy on the recordings of real instruments, by instrument:
// the share of quarter seconds (after the first) within 5 cents of the expected pitch and
// the share of octave or other harmonic errors.
#include <cstdio>
#include <string>

#include "corpus_accuracy.h"

namespace {
void PrintRow(const std::string& name, const AccuracyCounts& c) {
  std::printf("| %-14s | %4d | %6.1f %% | %6.1f %% | %4d |\n", name.c_str(), c.buffers,
              100 * c.ShareWithin(), 100 * c.ShareGross(), c.noReading);
}

bool Report(const std::string& folder, bool inBandOnly) {
  std::vector<CorpusEntry> entries;
  std::string error;
  AccuracyReport report;
  if (!ReadManifest(folder, entries, error) ||
      !MeasureAccuracy(folder, entries, inBandOnly, report, error)) {
    std::fprintf(stderr, "tw_corpus_report: %s\n", error.c_str());
    return false;
  }
  std::printf("\n%s\n\n",
              inBandOnly ? "Recordings whose fundamental lies in 70 to 600 Hz" : "All recordings");
  std::printf("| instrument     | bufs | within 5 c | gross    | none |\n");
  std::printf("|----------------|------|------------|----------|------|\n");
  for (const auto& [name, counts] : report.byInstrument) PrintRow(name, counts);
  PrintRow("all", report.total);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::string(TONEWISE_TEST_DATA) + "/corpus";
  if (!Report(folder, true) || !Report(folder, false)) return 2;
  return 0;
}
