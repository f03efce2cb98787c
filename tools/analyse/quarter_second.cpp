#include "quarter_second.h"

#include "analysis/reading.h"
#include "display/note_arithmetic.h"

bool QuarterSecondPath::Start() {
  return analyser.Initialise() && band.Start() && screen.SwitchOn();
}

QuarterSecond QuarterSecondPath::Process(const std::uint8_t* buffer, double time) {
  Reading reading;
  if (!ReadBuffer(analyser, buffer, kBufferLength, reading)) {
    // Nothing is posted: the meter stays where it was.
    QuarterSecond q;
    q.shown.time = time;
    q.shown.showing = Showing::kNoPeak;
    q.meter = screen.Meter();
    return q;
  }
  QuarterSecond q = Receive(reading.millihertz, reading.level, time);
  q.heardHz = analyser.Frequency();
  // A weak peak is often only what spills into the band from a note above or below it;
  // "below the trigger" would then send the user to the slider instead.
  if (q.shown.showing == Showing::kBelowTrigger && band.PitchOutsideBand(buffer, kBufferLength)) {
    q.shown.showing = Showing::kOutOfBand;
  }
  return q;
}

QuarterSecond QuarterSecondPath::Receive(std::uint32_t millihertz, std::int32_t level,
                                         double time) {
  const reading_path::Step step = screen.Take(millihertz, level);
  QuarterSecond q;
  q.shown.time = time;
  q.hasReading = true;
  q.heardHz = HertzOf(millihertz);
  q.level = level;
  q.meterLevel = step.value;
  q.meter = step.meter;
  q.accepted = step.Accepted();
  if (!step.inBand) {
    q.shown.showing = Showing::kOutOfBand;
  } else if (!step.aboveTrigger) {
    q.shown.showing = Showing::kBelowTrigger;
  } else if (!(step.shown > 0.0)) {
    q.shown.showing = Showing::kSettling;
  } else {
    const NoteReading n = ReadNote(step.shown);
    q.shown.showing = Showing::kShown;
    q.shown.hz = step.shown;
    q.shown.note = n.note;
    q.shown.name = NoteName(n.note);
    q.shown.cents = n.deviation * 100.0;
  }
  return q;
}
