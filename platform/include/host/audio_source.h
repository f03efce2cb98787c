#pragma once
// Sources of sound for wave input: everything is delivered as the device format the
// tuner records in, 8000 samples per second, unsigned 8-bit, mono (128 = silence).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

constexpr int kWaveRate = 8000;

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills up to `count` samples; returns how many were written. Fewer than asked means
  // the source has ended (a file at its end); looping sources always fill the request.
  virtual std::size_t Read(std::uint8_t* out, std::size_t count) = 0;
  // True for sources that never end (demo, tone).
  virtual bool Endless() const = 0;
  // Length of one pass in samples for sources that repeat (the demo's whole cycle), or
  // 0 when the source has no natural length (a tone, a file).
  virtual std::size_t CycleLength() const { return 0; }
  // What the source is, for messages: the file's path, "demo", "tone 440 Hz".
  virtual std::string Describe() const = 0;
};

// Opens a source by its name as users write it:
//   "demo"        built-in plucked guitar strings in standard tuning, each a few cents off, looping
//   "tone:HZ"     a pure sine tone, HZ from 1 to 3999
//   "file:PATH"   or a bare PATH: any file libsndfile reads, converted to 8 kHz unsigned 8-bit mono
// Returns null and a one-line reason in `error` when the name or the file is unusable.
std::unique_ptr<AudioSource> OpenAudioSource(const std::string& name, std::string& error);

std::unique_ptr<AudioSource> OpenFileSource(const std::string& path, std::string& error);
std::unique_ptr<AudioSource> MakeDemoSource();
// Null unless 1 <= hz < 4000 (a tone at or above half the wave rate cannot be recorded).
std::unique_ptr<AudioSource> MakeToneSource(double hz);

// One sample in -1..1 of full scale to the device format: 128 + 128 * x rounded to
// nearest, clamped to 0..255 (NaN gives silence). The inverse of how libsndfile reads
// unsigned 8-bit samples as floats, so an 8-bit signal survives a round trip unchanged.
std::uint8_t QuantiseSample(double x);

}  // namespace platform
