#include "reading_path.h"

#include "analysis/reading.h"

bool ReadingPath::Start() { return analyser.Initialise() && screen.SwitchOn(); }

BufferResult ReadingPath::Process(const std::uint8_t* buffer) {
  Reading reading;
  if (!ReadBuffer(analyser, buffer, kBufferLength, reading)) {
    // No reading is posted for this buffer: the meter stays where it was.
    BufferResult r;
    r.meter = screen.Meter();
    return r;
  }
  BufferResult r = Receive(reading.millihertz, reading.level);
  r.frequency = analyser.Frequency();
  return r;
}

BufferResult ReadingPath::Receive(std::uint32_t millihertz, std::int32_t level) {
  const reading_path::Step step = screen.Take(millihertz, level);
  BufferResult r;
  r.hasReading = true;
  r.postedHz = HertzOf(millihertz);
  r.frequency = r.postedHz;
  r.level = level;
  r.meter = step.meter;
  r.aboveTrigger = step.aboveTrigger;
  r.inBand = step.inBand;
  r.accepted = step.Accepted();
  r.tracked = step.shown;
  return r;
}
