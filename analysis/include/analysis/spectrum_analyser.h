#pragma once
// Estimates the fundamental frequency of one capture buffer (2000 unsigned 8-bit samples
// at 8000 Hz) and grades how clearly it stands out: every fourth sample, a 2048-point
// transform, the 70 to 600 Hz peak whose second and third harmonics add the most energy,
// refined to a hundredth of a bin.
#include <cstdint>

#include "analysis/fourier_transform.h"
#include "framework/ptr_array.h"

// One analysis's magnitudes; only bins lo - 1 up to 3 x hi - 1 are ever written.
struct MagnitudeSpectrum {
  PtrArray magnitudes;
  std::int32_t mean = 0;
  std::int32_t threshold = 0;

  std::int32_t At(std::int32_t bin) const { return static_cast<std::int32_t>(magnitudes[bin]); }
};

struct PeakChoice {
  std::int32_t bin = 0;
  std::int32_t score = 0;
};

class SpectrumAnalyser : public FourierTransform {
 public:
  static constexpr std::int32_t kTransformSize = 2048;
  static constexpr double kCaptureRate = 8000.0;
  static constexpr std::int32_t kBufferLength = 2000;
  static constexpr double kBandLowHz = 70.0;
  static constexpr double kBandHighHz = 600.0;
  // Every fourth captured sample is kept: at 2000 Hz the transform still reaches 1000 Hz,
  // well above the band's top, with bins under a hertz apart. The program has always
  // computed it as the whole part of 4.40625.
  static constexpr std::int32_t kDecimation = 4;

  SpectrumAnalyser();
  ~SpectrumAnalyser();

  bool Initialise();
  // True when a spectrum was built; `frequency` and `level` then hold the new result.
  bool Analyse(const std::uint8_t* bytes, std::int32_t byteCount);
  // The first half of an analysis: convert, thin out, transform and fill `spectrum` with
  // the magnitudes, mean and threshold. False when the magnitude array cannot be had.
  bool BuildSpectrum(const std::uint8_t* bytes, std::int32_t byteCount,
                     MagnitudeSpectrum& spectrum);

  double Frequency() const { return frequency; }
  std::int32_t Level() const { return level; }
  std::int32_t Decimation() const { return decimation; }
  std::int32_t SampleCount() const { return samples.count; }

  // The band's low and high bins for the current rate (72 and 614 once initialised).
  std::int32_t BandLow() const;
  std::int32_t BandHigh() const;

  // The steps of an analysis on a spectrum, kept apart so each can be checked alone.
  // A bin is a peak when it reaches the threshold and stands strictly above both neighbours.
  static bool IsPeak(const MagnitudeSpectrum& spectrum, std::int32_t bin);
  // The bin taken as harmonic h of `bin`, or -1 when none of its candidates is a peak.
  static std::int32_t FindHarmonic(const MagnitudeSpectrum& spectrum, std::int32_t bin,
                                   std::int32_t h);
  // Best-scoring fundamental among bins lo + 1 to hi - 2; bin 0 and score 0 when no bin
  // is a peak. The lowest bin wins a tie.
  static PeakChoice FindBestPeak(const MagnitudeSpectrum& spectrum, std::int32_t lo,
                                 std::int32_t hi);

 private:
  struct SampleStore {
    double* data = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    std::int32_t growthStep = 1;
  };

  void ComputeMagnitudes(MagnitudeSpectrum& spectrum, std::int32_t lo, std::int32_t hi) const;

  std::int32_t decimation = 0;
  SampleStore samples;
  double frequency = 0.0;
  std::int32_t level = 0;
};
