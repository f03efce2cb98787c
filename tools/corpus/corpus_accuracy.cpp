/*
 * Scores a pitch analyser against recordings of known frequency. ReadManifest turns the folder's
 * CSV into entries; MeasureAccuracy then loads each chosen recording whole, runs it buffer by
 * buffer through one shared analyser and sorts the readings by their distance in cents. Both
 * report failure with false and an error text.
 */
#include "corpus_accuracy.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "analysis/spectrum_analyser.h"
#include "host/audio_source.h"

// Sums raw counts rather than shares, so longer recordings weigh more: 1 of 1 plus 0 of 9 gives a
// share of 0.1, not 0.5.
void AccuracyCounts::Add(const AccuracyCounts& other) {
  buffers += other.buffers;
  within5Cents += other.within5Cents;
  gross += other.gross;
  noReading += other.noReading;
}

namespace {
// Splits at every comma, with no quoting. An empty field between commas is kept, but one after the
// last comma is not: "a,b," yields two fields.
std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  return fields;
}
}  // namespace

bool ReadManifest(const std::string& folder, std::vector<CorpusEntry>& entries,
                  std::string& error) {
  std::ifstream in(folder + "/manifest.csv");
  if (!in) {
    error = folder + "/manifest.csv: cannot be read";
    return false;
  }
  std::string line;
  if (!std::getline(in, line)) {
    error = "manifest.csv is empty";
    return false;
  }
  const std::vector<std::string> header = SplitCsvLine(line);
  int fileColumn = -1, instrumentColumn = -1, expectedColumn = -1, inBandColumn = -1;
  for (int i = 0; i < static_cast<int>(header.size()); ++i) {
    if (header[i] == "file") fileColumn = i;
    if (header[i] == "instrument") instrumentColumn = i;
    if (header[i] == "expected_hz") expectedColumn = i;
    if (header[i] == "in_band") inBandColumn = i;
  }
  if (fileColumn < 0 || instrumentColumn < 0 || expectedColumn < 0 || inBandColumn < 0) {
    error = "manifest.csv lacks one of file, instrument, expected_hz, in_band";
    return false;
  }
  entries.clear();
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> f = SplitCsvLine(line);
    // Keeps the four column indexes, which come from the header, in range for this row.
    if (static_cast<int>(f.size()) != static_cast<int>(header.size())) continue;
    CorpusEntry e;
    e.file = f[fileColumn];
    e.instrument = f[instrumentColumn];
    // atof gives 0 for text that is not a number; the check below drops such rows, which also
    // keeps zero out of the later division.
    e.expectedHz = std::atof(f[expectedColumn].c_str());
    e.inBand = f[inBandColumn] == "1";
    if (e.expectedHz > 0.0) entries.push_back(e);
  }
  if (entries.empty()) {
    error = "manifest.csv names no recordings";
    return false;
  }
  return true;
}

double CentsBetween(double hz, double expected) { return 1200.0 * std::log2(hz / expected); }

// With 100 Hz expected, 200 Hz is gross because it matches k = 2, while 110 Hz, about 165 cents
// off, matches no k and counts as neither gross nor close.
bool IsGrossError(double hz, double expected) {
  if (std::fabs(CentsBetween(hz, expected)) <= 50.0) return false;
  for (int k = 2; k <= 8; ++k) {
    if (std::fabs(CentsBetween(hz, expected * k)) <= 50.0) return true;
    if (std::fabs(CentsBetween(hz, expected / k)) <= 50.0) return true;
  }
  return false;
}

// Adds to whatever the report already holds; a failure part-way leaves the earlier recordings
// counted.
bool MeasureAccuracy(const std::string& folder, const std::vector<CorpusEntry>& entries,
                     bool inBandOnly, AccuracyReport& report, std::string& error) {
  SpectrumAnalyser analyser;
  if (!analyser.Initialise()) {
    error = "out of memory";
    return false;
  }
  constexpr std::size_t kBuffer = SpectrumAnalyser::kBufferLength;
  for (const CorpusEntry& e : entries) {
    if (inBandOnly && !e.inBand) continue;
    std::unique_ptr<platform::AudioSource> source =
        platform::OpenFileSource(folder + "/" + e.file, error);
    if (!source) return false;
    std::vector<std::uint8_t> sound;
    std::uint8_t block[4096];
    for (;;) {
      const std::size_t got = source->Read(block, sizeof block);
      sound.insert(sound.end(), block, block + got);
      if (got < sizeof block) break;
    }
    AccuracyCounts counts;
    // The first quarter second holds the attack, where no instrument has a pitch yet.
    for (std::size_t b = 1; (b + 1) * kBuffer <= sound.size(); ++b) {
      ++counts.buffers;
      // Such a buffer still counts in the total, so a missing reading lowers both shares; skipping
      // it also keeps log2 away from zero.
      if (!analyser.Analyse(sound.data() + b * kBuffer, kBuffer) || analyser.Frequency() <= 0.0) {
        ++counts.noReading;
        continue;
      }
      const double hz = analyser.Frequency();
      if (std::fabs(CentsBetween(hz, e.expectedHz)) <= 5.0) ++counts.within5Cents;
      if (IsGrossError(hz, e.expectedHz)) ++counts.gross;
    }
    report.byInstrument[e.instrument].Add(counts);
    report.total.Add(counts);
  }
  return true;
}
