#include "sound_stream.h"

#include <algorithm>

#include "host/audio_source.h"

namespace {
// The recorder's silence is 128; one step either side is the noise of a quiet input.
bool Quiet(std::uint8_t sample) { return sample >= 127 && sample <= 129; }
}  // namespace

void SoundStream::Feed(const std::uint8_t* data, std::size_t count,
                       const std::function<void(const QuarterSecond&)>& each) {
  if (silent && !std::all_of(data, data + count, Quiet)) silent = false;
  samples += count;
  while (count > 0) {
    const std::size_t n = std::min(count, quarter.size() - filled);
    std::copy_n(data, n, quarter.data() + filled);
    filled += n;
    data += n;
    count -= n;
    if (filled < quarter.size()) break;
    const double time = static_cast<double>(quarters * quarter.size()) / platform::kWaveRate;
    each(path.Process(quarter.data(), time));
    ++quarters;
    filled = 0;
  }
}

SoundStream::Verdict SoundStream::Finish() const {
  if (samples == 0) return Verdict::kEmpty;
  // A sound without one whole quarter second is too short whatever it holds.
  if (quarters == 0) return Verdict::kTooShort;
  if (silent) return Verdict::kSilent;
  return Verdict::kAnalysed;
}
