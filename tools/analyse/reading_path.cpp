#include "reading_path.h"

#include <algorithm>
#include <cmath>

std::int32_t MeterValue(std::int32_t level) {
  if (level <= 29) return level / 3;
  if (level <= 79) return level - 20;
  return (level - 80) / 4 + 60;
}

std::int32_t NextMeterPosition(std::int32_t meterValue, std::int32_t position) {
  return std::clamp((meterValue + position) / 2, 0, 100);
}

bool PassesTrigger(std::int32_t meterValue, std::int32_t trigger) { return meterValue > trigger; }

bool InBand(double hz) { return hz >= 60.0 && hz <= 600.0; }

bool ReadingPath::Start() {
  if (!analyser.Initialise()) return false;
  return tracker.Reset(10);
}

BufferResult ReadingPath::Process(const std::uint8_t* buffer) {
  BufferResult r;
  if (!analyser.Analyse(buffer, kBufferLength) || analyser.Frequency() == 0.0) {
    // No reading is posted for this buffer: the meter stays where it was.
    r.meter = meter;
    return r;
  }
  r = Receive(MillihertzOf(analyser.Frequency()), analyser.Level());
  r.frequency = analyser.Frequency();
  return r;
}

BufferResult ReadingPath::Receive(std::uint32_t millihertz, std::int32_t level) {
  BufferResult r;
  r.hasReading = true;
  r.postedHz = HertzOf(millihertz);
  r.frequency = r.postedHz;
  r.level = level;

  const std::int32_t m = MeterValue(r.level);
  meter = NextMeterPosition(m, meter);
  r.meter = meter;

  // The trigger is compared with the level itself, not with the averaged meter.
  r.aboveTrigger = PassesTrigger(m, trigger);
  r.inBand = InBand(r.postedHz);
  if (r.aboveTrigger && r.inBand) {
    r.accepted = true;
    r.tracked = tracker.Add(r.postedHz);
  }
  return r;
}
