/*
 * Prints each quarter second to standard output, either as a CSV row or as a row of an aligned
 * table. Line calls Header first, which prints once and then returns at once, so callers need not
 * call it themselves. Both forms take the reason for a missing note from WhyNotShown.
 */
#include "line_printer.h"

#include <algorithm>
#include <cstdio>

namespace {

// The meter as ten cells, one for every ten.
std::string MeterBar(std::int32_t value) {
  std::string bar = "[          ]";
  // Rounds to the nearest ten: 44 fills four cells, 45 fills five. The clamp keeps the fill from
  // overwriting the closing bracket.
  std::fill_n(bar.begin() + 1, std::clamp((value + 5) / 10, 0, 10), '#');
  return bar;
}

// Why a quarter second is not shown: a word for the CSV column and words for the table.
struct WhyNot {
  const char* word;
  const char* text;
};

WhyNot WhyNotShown(Showing showing) {
  switch (showing) {
    case Showing::kNoPeak:
      return {"no_peak", "(no peak)"};
    case Showing::kBelowTrigger:
      return {"below_trigger", "(below the trigger)"};
    case Showing::kOutOfBand:
      return {"out_of_band", "(out of the 60 to 600 Hz band)"};
    case Showing::kSettling:
      return {"settling", "(settling)"};
    case Showing::kShown:
      break;
  }
  // A shown reading gets an empty word, which leaves the last CSV field blank.
  return {"", ""};
}

}  // namespace

void LinePrinter::Header() {
  if (headed) return;
  headed = true;
  if (csv) {
    std::printf(
        "time_s,frequency_hz,level,meter,accepted,tracked_hz,note,cents,meter_level,not_shown\n");
    return;
  }
  std::printf(
      "%s, trigger %d (level and meter on the same 0 to 100 scale; a reading is shown "
      "when its level is above the trigger)\n",
      what.c_str(), trigger);
  std::printf("%6s  %11s  %5s  %-12s  %-4s  %6s  %10s\n", "time s", "heard Hz", "level", "meter",
              "note", "cents", "shown Hz");
}

void LinePrinter::Line(const QuarterSecond& q) {
  Header();
  const ShownReading& s = q.shown;
  if (csv) {
    std::printf("%.2f,%.4f,%d,%d,%d,%.4f,%s,", s.time, q.heardHz, q.level, q.meter,
                q.accepted ? 1 : 0, s.hz, s.name.c_str());
    // Only the number is conditional; the comma after it is printed either way, so a row without
    // cents still has ten fields.
    if (s.Shown()) std::printf("%.1f", s.cents);
    std::printf(",%d,%s\n", q.meterLevel, WhyNotShown(s.showing).word);
    return;
  }
  char heard[32] = "-";
  char level[16] = "-";
  // Without a reading both columns keep their dash, so no zero passes for a measurement.
  if (q.hasReading) {
    std::snprintf(heard, sizeof heard, "%.4f", q.heardHz);
    std::snprintf(level, sizeof level, "%d", q.meterLevel);
  }
  std::printf("%6.2f  %11s  %5s  %-12s  ", s.time, heard, level, MeterBar(q.meter).c_str());
  if (s.Shown()) {
    std::printf("%-4s  %+6.1f  %10.4f\n", s.name.c_str(), s.cents, s.hz);
  } else {
    std::printf("--    %s\n", WhyNotShown(s.showing).text);
  }
}
