// The note tracker on any run of readings the tuner screen can hand it: whole millihertz
// from 60 000 to 600 000 (the band gate), each taken back to hertz as the screen does.
// Three bytes make one reading; a first byte of 0xFF instead switches the tuner off and
// on again, which resets the ring but keeps its estimates.
#include <cmath>
#include <cstdint>

#include "analysis/note_tracker.h"
#include "app/reading_path.h"
#include "display/note_arithmetic.h"
#include "fuzz_check.h"

namespace {

using reading_path::kHighestMillihertz;
using reading_path::kLowestMillihertz;
using reading_path::kTrackerLength;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NoteTracker tracker;
  FUZZ_CHECK(tracker.Reset(kTrackerLength));
  for (std::size_t i = 0; i + 3 <= size; i += 3) {
    if (data[i] == 0xFF) {
      FUZZ_CHECK(tracker.Reset(kTrackerLength));
      continue;
    }
    const std::uint32_t raw =
        (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    const auto millihertz = static_cast<std::uint32_t>(
        kLowestMillihertz + raw % (kHighestMillihertz - kLowestMillihertz + 1));
    const double shown = tracker.Add(static_cast<double>(millihertz) * 0.001);

    FUZZ_CHECK(std::isfinite(shown));
    FUZZ_CHECK(shown >= 0.0);
    FUZZ_CHECK(std::isfinite(tracker.Output()));
    FUZZ_CHECK(tracker.EntryCount() >= 1 && tracker.EntryCount() <= kTrackerLength);
    if (shown > 0.0) {
      // What the display makes of it must be a note it can draw.
      const NoteReading note = ReadNote(shown);
      FUZZ_CHECK(std::isfinite(note.noteNumber) && std::isfinite(note.needleTarget));
      FUZZ_CHECK(note.deviation >= -0.5 && note.deviation < 0.5);
      FUZZ_CHECK(note.needleTarget >= -0.5 && note.needleTarget <= 0.5);
    }
  }
  return 0;
}
