#pragma once
// One quarter second of sound as the tuner's screen takes it. The companion makes one of
// these for every quarter second it analyses and hands it, in order, to whatever reports on
// the recording (its lines, the chart, the summary).
#include <cstdint>
#include <string>

// Whether the quarter second puts a frequency on the screen, and if not, why not.
enum class Showing : std::uint8_t {
  kShown,
  kNoPeak,        // the analysis found no peak worth a reading: nothing reached the screen
  kBelowTrigger,  // the reading's level, on the meter's 0 to 100 scale, is not above the trigger
  kOutOfBand,     // the reading lies outside the 60 to 600 Hz the screen shows
  kSettling,      // the tracker held it back: nothing yet to compare it with, or it fits
                  // neither the estimate before it nor one of that estimate's harmonics
};

struct ShownReading {
  double time = 0.0;  // seconds from the start of the sound to the start of this quarter second
  Showing showing = Showing::kNoPeak;
  // The rest is set only when shown (otherwise 0 and empty): the frequency the screen shows,
  // its nearest note (69 = A4 = 440 Hz), the note's name as the screen writes it ("A4",
  // "C#5": sharps only) and how far the frequency is from it, -50 up to (not including) +50.
  double hz = 0.0;
  std::int32_t note = 0;
  std::string name;
  double cents = 0.0;

  bool Shown() const { return showing == Showing::kShown; }
};
