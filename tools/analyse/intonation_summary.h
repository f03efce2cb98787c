#pragma once
// The summary at the end of the text output: each note shown, for how long, its median cents
// and the spread of the middle half of its readings.
//
// Each note keeps a histogram of its cents in tenths of a cent (the resolution the output
// prints), so the median and quartiles come out exact to the tenth from a few kilobytes per
// note, however long the recording.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "shown_reading.h"

class IntonationSummary {
 public:
  struct NoteLine {
    std::string note;
    double seconds;
    double median;
    double lowerQuartile;
    double upperQuartile;
    double inTune;  // the share of its time within 5 cents, 0 to 1
  };

  void Add(const ShownReading& reading);
  // The notes from lowest to highest.
  std::vector<NoteLine> Lines() const;
  double Seconds() const { return static_cast<double>(readings) * kReadingSeconds; }
  double ShownSeconds() const { return static_cast<double>(shown) * kReadingSeconds; }
  void Write(std::FILE* out) const;

 private:
  static constexpr double kReadingSeconds = 0.25;  // each reading stands for a quarter second
  static constexpr int kBins = 1001;               // -50.0 .. +50.0 in tenths
  struct Histogram {
    std::string name;
    std::vector<std::uint64_t> bins = std::vector<std::uint64_t>(kBins);
    std::uint64_t count = 0;
    // The cents of the k-th smallest reading, from 0.
    double Nth(std::uint64_t k) const;
    double Quantile(double q) const;
  };

  std::map<std::int32_t, Histogram> notes;  // by note number, so from lowest to highest
  std::uint64_t readings = 0;
  std::uint64_t shown = 0;
};
