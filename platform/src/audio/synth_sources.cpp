// Built-in sources that need no file: the demo (plucked guitar strings) and a pure tone.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "host/audio_source.h"

namespace platform {
namespace {

// The six open strings of a guitar in standard tuning, lowest first, as MIDI note numbers
// so the pitches are exact equal-tempered values against A4 = 440 Hz. Each is deliberately
// a little out of tune, sharp and flat mixed, so the demo shows the needle off centre in
// both directions; no two strings share an offset.
struct DemoString {
  int midi;
  double cents;
};
constexpr std::array<DemoString, 6> kDemoStrings = {{
    {40, -8.0},   // E2
    {45, +5.0},   // A2
    {50, -3.0},   // D3
    {55, +11.0},  // G3
    {59, -6.0},   // B3
    {64, +4.0},   // E4
}};

constexpr std::size_t kNoteSamples = kWaveRate * 5 / 2;  // 2.5 s per string
constexpr double kPeakLevel = 0.7;                       // of full scale, at the pluck
// Where along the string it is plucked, as a fraction of its length from the bridge; it
// sets which overtones are strong (those with a node there are missing).
constexpr double kPluckPoint = 0.17;
// Overtones stop short of the wave rate's limit so none sits in the band edge.
constexpr double kHighestPartialHz = 3600.0;
constexpr int kMaxPartials = 40;
constexpr double kAttackSeconds = 0.003;  // the pick leaving the string
constexpr double kDampSeconds = 0.02;     // a hand stopping the string before the next

// One plucked note by additive synthesis: harmonic partials whose strength follows the
// pluck point and whose decay is faster the higher they are, so the note starts bright
// and mellows. Harmonic partials (no stiffness stretch) keep the pitch exactly where it is
// asked to be, which the demo needs since it is there to show a known deviation.
void SynthesiseNote(double hz, double sustain_seconds, float* out) {
  const int partials = std::min(kMaxPartials, static_cast<int>(kHighestPartialHz / hz));
  std::vector<double> note(kNoteSamples, 0.0);
  for (int h = 1; h <= partials; ++h) {
    const double amplitude =
        std::abs(std::sin(std::numbers::pi * h * kPluckPoint)) / std::pow(h, 1.5);
    const double decay_per_sample = 1.0 / (sustain_seconds / (1.0 + 0.6 * (h - 1)) * kWaveRate);
    const double cycles_per_sample = h * hz / kWaveRate;
    for (std::size_t n = 0; n < kNoteSamples; ++n) {
      // The phase is reduced to one cycle before scaling so it stays exact however far
      // into the note n is.
      const double cycles = cycles_per_sample * static_cast<double>(n);
      const double phase = cycles - std::floor(cycles);
      note[n] += amplitude * std::exp(-decay_per_sample * static_cast<double>(n)) *
                 std::sin(2.0 * std::numbers::pi * phase);
    }
  }
  const std::size_t attack = static_cast<std::size_t>(kAttackSeconds * kWaveRate);
  const std::size_t damp = static_cast<std::size_t>(kDampSeconds * kWaveRate);
  for (std::size_t n = 0; n < attack; ++n) note[n] *= static_cast<double>(n) / attack;
  for (std::size_t n = 0; n < damp; ++n)
    note[kNoteSamples - 1 - n] *= static_cast<double>(n) / damp;

  double peak = 0.0;
  for (double v : note) peak = std::max(peak, std::abs(v));
  const double gain = peak > 0.0 ? kPeakLevel / peak : 0.0;
  for (std::size_t n = 0; n < kNoteSamples; ++n) out[n] = static_cast<float>(note[n] * gain);
}

// The whole cycle, built once on first use and shared by every demo source.
const std::vector<std::uint8_t>& DemoCycle() {
  static const std::vector<std::uint8_t> cycle = [] {
    std::vector<std::uint8_t> samples(kDemoStrings.size() * kNoteSamples);
    std::vector<float> note(kNoteSamples);
    for (std::size_t s = 0; s < kDemoStrings.size(); ++s) {
      const double hz = 440.0 * std::pow(2.0, (kDemoStrings[s].midi - 69) / 12.0 +
                                                  kDemoStrings[s].cents / 1200.0);
      // Lower strings ring longer, as on the instrument.
      const double sustain = 3.0 - 0.2 * static_cast<double>(s);
      SynthesiseNote(hz, sustain, note.data());
      std::transform(note.begin(), note.end(),
                     samples.begin() + static_cast<std::ptrdiff_t>(s * kNoteSamples),
                     [](float v) { return QuantiseSample(v); });
    }
    return samples;
  }();
  return cycle;
}

class DemoSource final : public AudioSource {
 public:
  DemoSource() : cycle(DemoCycle()) {}

  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      const std::size_t n = std::min(count - done, cycle.size() - pos);
      std::copy_n(cycle.begin() + static_cast<std::ptrdiff_t>(pos), n, out + done);
      done += n;
      pos = (pos + n) % cycle.size();
    }
    return done;
  }
  bool Endless() const override { return true; }
  std::size_t CycleLength() const override { return cycle.size(); }
  std::string Describe() const override { return "demo"; }

 private:
  const std::vector<std::uint8_t>& cycle;
  std::size_t pos = 0;
};

constexpr double kToneLevel = 0.6;

class ToneSource final : public AudioSource {
 public:
  explicit ToneSource(double hz) : hz(hz), step(hz / kWaveRate) {}

  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = QuantiseSample(kToneLevel * std::sin(2.0 * std::numbers::pi * phase));
      // Phase kept in cycles and wrapped to 0..1, so it never grows large enough to lose
      // precision however long the tone plays.
      phase += step;
      if (phase >= 1.0) phase -= 1.0;
    }
    return count;
  }
  bool Endless() const override { return true; }
  std::string Describe() const override {
    char text[48];
    std::snprintf(text, sizeof text, "tone %g Hz", hz);
    return text;
  }

 private:
  double hz;
  double step;
  double phase = 0.0;
};

}  // namespace

std::unique_ptr<AudioSource> MakeDemoSource() { return std::make_unique<DemoSource>(); }

std::unique_ptr<AudioSource> MakeToneSource(double hz) {
  if (!std::isfinite(hz) || hz < 1.0 || hz >= 4000.0) return nullptr;
  return std::make_unique<ToneSource>(hz);
}

}  // namespace platform
