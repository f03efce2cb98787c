#include "band_check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/reading_path.h"
#include "host/audio_source.h"

namespace {

constexpr std::int32_t kSize = 2048;
constexpr double kBinHz = static_cast<double>(platform::kWaveRate) / kSize;
// Below this bin the window's spill of what is left of the mean would count as a pitch.
constexpr std::int32_t kFirstBin = 3;
// The window spreads a pure tone over its bin and two either side.
constexpr std::int32_t kLobeHalfWidth = 2;
// The strongest component must carry this share of the power to count as the sound's pitch.
constexpr double kPitchShare = 0.25;
// An overtone of a note inside the band is not a pitch outside it, however faint the note
// has become (a plucked string's fundamental dies first): a component at a whole fraction of
// its frequency within 30 dB of it marks it as one.
constexpr double kFundamentalShare = 0.001;
constexpr double kLowestHz = reading_path::kLowestMillihertz / 1000.0;
constexpr double kHighestHz = reading_path::kHighestMillihertz / 1000.0;

}  // namespace

BandCheck::BandCheck() : transform(kSize, platform::kWaveRate), power(kSize / 2 + 1) {}

bool BandCheck::Start() { return transform.BuildTables(); }

bool BandCheck::PitchOutsideBand(const std::uint8_t* samples, std::int32_t count) {
  const std::int32_t n = std::clamp(count, 0, kSize);
  if (n < 2 || !transform.TablesBuilt()) return false;
  if (static_cast<std::int32_t>(window.size()) != n) {
    // Hann: the ends of the quarter second would otherwise spread every tone over the band.
    window.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k)
      window[k] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * k / (n - 1));
  }
  double mean = 0.0;
  for (std::int32_t k = 0; k < n; ++k) mean += samples[k];
  mean /= n;

  Complex* work = transform.Work();
  const std::int32_t* reversed = transform.BitReverse();
  std::fill(work, work + kSize, Complex{0.0, 0.0});
  for (std::int32_t k = 0; k < n; ++k)
    work[reversed[k]] = Complex{(samples[k] - mean) * window[k], 0.0};
  transform.Transform();

  double total = 0.0;
  std::int32_t strongest = kFirstBin;
  for (std::int32_t k = kFirstBin; k <= kSize / 2; ++k) {
    power[k] = work[k].re * work[k].re + work[k].im * work[k].im;
    total += power[k];
    if (power[k] > power[strongest]) strongest = k;
  }
  if (!(total > 0.0)) return false;
  const double lobe = LobePower(strongest);
  const double hz = strongest * kBinHz;
  if (lobe < kPitchShare * total || (hz >= kLowestHz && hz <= kHighestHz)) return false;
  for (std::int32_t overtone = 2; strongest / overtone * kBinHz >= kLowestHz; ++overtone) {
    const std::int32_t fundamental = (strongest + overtone / 2) / overtone;
    if (fundamental * kBinHz <= kHighestHz && LobePower(fundamental) >= kFundamentalShare * lobe)
      return false;
  }
  return true;
}

double BandCheck::LobePower(std::int32_t bin) const {
  double sum = 0.0;
  for (std::int32_t k = std::max(kFirstBin, bin - kLobeHalfWidth);
       k <= std::min(kSize / 2, bin + kLobeHalfWidth); ++k) {
    sum += power[k];
  }
  return sum;
}
