#pragma once
// Test inputs written as the 8 kHz unsigned 8-bit mono WAV files the tuner reads.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace test_wave {

// `samples` as they stand.
inline bool WriteSamples(const std::filesystem::path& path,
                         const std::vector<unsigned char>& samples) {
  const auto count = static_cast<std::uint32_t>(samples.size());
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + count);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(8000);
  u16(1);
  u16(8);
  out.write("data", 4);
  u32(count);
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(count));
  return static_cast<bool>(out);
}

// A tone of `hz` with a slow vibrato of `vibratoCents` either way (0.7 Hz), at `amplitude`
// (0 .. 127) around the middle value, with even noise of up to `noise` either way (the same
// noise every time). With a vibrato the readings keep changing in their hundredths, so the
// display keeps showing the note.
inline bool WriteTone(const std::filesystem::path& path, double seconds, double hz,
                      double vibratoCents, int amplitude, int noise = 0) {
  const int rate = 8000;
  const int count = static_cast<int>(seconds * rate);
  std::vector<unsigned char> samples(count);
  double phase = 0.0;
  std::uint32_t seed = 12345;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double now =
        hz * std::pow(2.0, vibratoCents / 1200.0 * std::sin(2 * std::numbers::pi * 0.7 * t));
    phase += 2 * std::numbers::pi * now / rate;
    seed = seed * 1664525u + 1013904223u;
    const double hiss = noise * ((seed >> 8) / 8388608.0 - 1.0);
    const long value = std::lround(128 + amplitude * std::sin(phase) + hiss);
    samples[i] = static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
  }
  return WriteSamples(path, samples);
}

// One note of a played passage: `seconds` of the equal-tempered note `midi` (69 = A4 at
// 440 Hz) played `cents` off, or silence when `midi` is 0.
struct Note {
  double seconds;
  int midi;
  double cents;
};

// The notes one after another as pure tones at a steady loudness, the phase running on
// from one note into the next so a change makes no click.
inline bool WritePassage(const std::filesystem::path& path, const std::vector<Note>& notes) {
  std::vector<unsigned char> samples;
  double phase = 0.0;
  for (const Note& n : notes) {
    const double hz = 440.0 * std::pow(2.0, (n.midi - 69 + n.cents / 100.0) / 12.0);
    for (int i = 0; i < static_cast<int>(n.seconds * 8000); ++i) {
      if (n.midi == 0) {
        samples.push_back(128);
        continue;
      }
      phase += 2 * std::numbers::pi * hz / 8000;
      samples.push_back(static_cast<unsigned char>(std::lround(128 + 100 * std::sin(phase))));
    }
  }
  return WriteSamples(path, samples);
}

}  // namespace test_wave
