/*
 * Counts readings per note in histograms of tenths of a cent and prints the note table from them.
 * Add files each shown reading under its note; Write takes its rows from Lines, which gets the
 * median and quartiles from Quantile, and that walks the bins through Nth. No reading is stored on
 * its own.
 */
#include "intonation_summary.h"

#include <algorithm>
#include <cmath>

namespace {

double CentsOfBin(int bin) { return (bin - 500) / 10.0; }

// Prints a tenth of a cent that rounds to nothing as +0.0, never -0.0.
double Tidy(double cents) { return std::fabs(cents) < 0.05 ? 0.0 : cents; }

}  // namespace

void IntonationSummary::Add(const ShownReading& reading) {
  ++readings;
  if (!reading.Shown()) return;
  ++shown;
  Histogram& h = notes[reading.note];
  if (h.count == 0) h.name = reading.name;
  // Clamping first keeps the index within 0 to 1000: +3.14 cents becomes 31.4, rounds to 31 and
  // lands in bin 531, which CentsOfBin reads back as 3.1.
  const long bin = std::lround(std::clamp(reading.cents, -50.0, 50.0) * 10.0) + 500;
  ++h.bins[static_cast<std::size_t>(bin)];
  ++h.count;
}

double IntonationSummary::Histogram::Nth(std::uint64_t k) const {
  std::uint64_t seen = 0;
  for (int b = 0; b < kBins; ++b) {
    seen += bins[b];
    if (seen > k) return CentsOfBin(b);
  }
  return CentsOfBin(kBins - 1);
}

// Between the two nearest readings, as spreadsheets and NumPy do by default.
double IntonationSummary::Histogram::Quantile(double q) const {
  // Needs a count of at least 1, or count - 1 would wrap; Add counts a reading into each histogram
  // it creates. With four readings and q = 0.25 the rank is 0.75, three quarters of the way from
  // reading 0 to reading 1.
  const double rank = q * static_cast<double>(count - 1);
  const auto below = static_cast<std::uint64_t>(std::floor(rank));
  const double a = Nth(below);
  const double b = Nth(std::min(below + 1, count - 1));
  return a + (b - a) * (rank - static_cast<double>(below));
}

std::vector<IntonationSummary::NoteLine> IntonationSummary::Lines() const {
  std::vector<NoteLine> lines;
  for (const auto& [note, h] : notes) {
    std::uint64_t inTune = 0;
    for (int b = 450; b <= 550; ++b) inTune += h.bins[b];
    lines.push_back({h.name, static_cast<double>(h.count) * kReadingSeconds, h.Quantile(0.5),
                     h.Quantile(0.25), h.Quantile(0.75),
                     static_cast<double>(inTune) / static_cast<double>(h.count)});
  }
  return lines;
}

void IntonationSummary::Write(std::FILE* out) const {
  std::fprintf(out, "\nsummary: a note shown for %.2f of %.2f s\n", ShownSeconds(), Seconds());
  if (shown == 0) return;
  std::fprintf(out, "%-4s  %7s  %7s  %-17s  %7s\n", "note", "seconds", "median", "middle half",
               "in tune");
  for (const NoteLine& l : Lines()) {
    char middle[40];
    std::snprintf(middle, sizeof middle, "%+.1f to %+.1f", Tidy(l.lowerQuartile),
                  Tidy(l.upperQuartile));
    std::fprintf(out, "%-4s  %7.2f  %+7.1f  %-17s  %6.0f%%\n", l.note.c_str(), l.seconds,
                 Tidy(l.median), middle, l.inTune * 100.0);
  }
}
