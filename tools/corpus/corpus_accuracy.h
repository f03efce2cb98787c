#pragma once
// How well the estimator hears real instruments: every recording in a manifest is cut
// into quarter-second buffers, and each buffer after the first (the attack) is scored
// against the recording's expected frequency.
#include <map>
#include <string>
#include <vector>

struct CorpusEntry {
  std::string file;
  std::string instrument;
  double expectedHz = 0.0;
  bool inBand = false;  // the fundamental lies inside the analyser's 70 to 600 Hz band
};

struct AccuracyCounts {
  int buffers = 0;
  int within5Cents = 0;
  int gross = 0;      // an octave or another harmonic (or sub-harmonic) away
  int noReading = 0;  // the analyser found no pitch at all

  double ShareWithin() const { return buffers ? double(within5Cents) / buffers : 0.0; }
  double ShareGross() const { return buffers ? double(gross) / buffers : 0.0; }
  void Add(const AccuracyCounts& other);
};

struct AccuracyReport {
  std::map<std::string, AccuracyCounts> byInstrument;
  AccuracyCounts total;
};

// Reads manifest.csv of a corpus folder; false with `error` set when it is unusable.
bool ReadManifest(const std::string& folder, std::vector<CorpusEntry>& entries, std::string& error);

// Cents from `expected` to `hz`.
double CentsBetween(double hz, double expected);
// More than a quarter tone off, yet within a quarter tone of k or 1/k times the expected
// frequency for some k from 2 to 8.
bool IsGrossError(double hz, double expected);

// Scores the recordings of `entries` (those in band only, when `inBandOnly`).
bool MeasureAccuracy(const std::string& folder, const std::vector<CorpusEntry>& entries,
                     bool inBandOnly, AccuracyReport& report, std::string& error);
