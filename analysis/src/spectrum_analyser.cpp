#include "analysis/spectrum_analyser.h"

#include <algorithm>
#include <cmath>

#include "analysis/refine_peak.h"
#include "platform/memory.h"

namespace {
std::int32_t BandBin(double hz, double rate, std::int32_t n) {
  return static_cast<std::int32_t>(std::floor(hz / rate * n + 0.5));
}

std::int32_t Magnitude(const Complex& c, double scale) {
  const double modulus = std::sqrt(c.re * c.re + c.im * c.im);
  // Rounding to nearest is floor(x + 0.5); for a modulus, never negative, conversion to an
  // integer truncates to the same value without a library call.
  return static_cast<std::int32_t>(modulus / scale + 0.5);
}
}  // namespace

SpectrumAnalyser::SpectrumAnalyser() : FourierTransform(kTransformSize, kCaptureRate) {}

SpectrumAnalyser::~SpectrumAnalyser() {
  platform::Free(samples.data);
  samples.data = nullptr;
  // The transform's destructor releases the tables after this.
}

std::int32_t SpectrumAnalyser::BandLow() const { return BandBin(kBandLowHz, sampleRate, size); }
std::int32_t SpectrumAnalyser::BandHigh() const { return BandBin(kBandHighHz, sampleRate, size); }

bool SpectrumAnalyser::Initialise() {
  if (!BuildTables()) return false;
  decimation = kDecimation;
  sampleRate = kCaptureRate / decimation;

  platform::Free(samples.data);
  samples = SampleStore{};
  samples.data = static_cast<double*>(platform::Malloc(sizeof(double) * kBufferLength));
  if (samples.data == nullptr) return false;
  samples.count = kBufferLength;
  samples.capacity = kBufferLength;
  return true;
}

void SpectrumAnalyser::ComputeMagnitudes(MagnitudeSpectrum& spectrum, std::int32_t lo,
                                         std::int32_t hi) const {
  PtrArray& m = spectrum.magnitudes;
  std::int64_t sum = 0;
  for (std::int32_t i = lo; i < hi; ++i) {
    m[i] = Magnitude(work[i], scale);
    sum += m[i];
  }
  spectrum.mean = static_cast<std::int32_t>(sum / (hi - lo));
  spectrum.threshold = 2 * spectrum.mean;
  // Harmonics of the highest candidates reach up to three times the band.
  for (std::int32_t i = hi; i < 3 * hi; ++i) m[i] = Magnitude(work[i], scale);
  // A fundamental at lo + 1 is refined with a point at lo - 1 as well; it does not count
  // towards the mean.
  m[lo - 1] = Magnitude(work[lo - 1], scale);
}

bool SpectrumAnalyser::IsPeak(const MagnitudeSpectrum& spectrum, std::int32_t bin) {
  const std::int32_t value = spectrum.At(bin);
  return value >= spectrum.threshold && value > spectrum.At(bin - 1) &&
         value > spectrum.At(bin + 1);
}

std::int32_t SpectrumAnalyser::FindHarmonic(const MagnitudeSpectrum& spectrum, std::int32_t bin,
                                            std::int32_t h) {
  const std::int32_t centre = h * bin;
  const std::int32_t candidates[] = {centre, centre + 1, centre + 2, centre - 1, centre - 2};
  for (std::int32_t k : candidates) {
    if (IsPeak(spectrum, k)) return k;
  }
  return -1;
}

PeakChoice SpectrumAnalyser::FindBestPeak(const MagnitudeSpectrum& spectrum, std::int32_t lo,
                                          std::int32_t hi) {
  auto energy = [&spectrum](std::int32_t k) {
    return spectrum.At(k - 1) + spectrum.At(k) + spectrum.At(k + 1);
  };
  PeakChoice best;
  for (std::int32_t i = lo + 1; i <= hi - 2; ++i) {
    if (!IsPeak(spectrum, i)) continue;
    std::int32_t score = energy(i);
    const std::int32_t second = FindHarmonic(spectrum, i, 2);
    if (second >= 0) score += energy(second);
    const std::int32_t third = FindHarmonic(spectrum, i, 3);
    if (third >= 0) score += energy(third);
    if (score > best.score) {
      best.bin = i;
      best.score = score;
    }
  }
  return best;
}

bool SpectrumAnalyser::BuildSpectrum(const std::uint8_t* bytes, std::int32_t byteCount,
                                     MagnitudeSpectrum& spectrum) {
  if (!tablesBuilt || samples.data == nullptr || decimation <= 0) return false;

  // The recorder's silence is 128, but the offset is 127.5 so that the 8-bit steps stay
  // symmetric about zero.
  const std::int32_t converted = std::clamp(byteCount, 0, samples.count);
  for (std::int32_t p = 0; p < converted; ++p) samples.data[p] = (bytes[p] - 127.5) * 64.0;

  // Keep every fourth sample, the last one first, loaded straight into bit-reversed order.
  const std::int32_t m = std::min(samples.count, size) / decimation;
  for (std::int32_t i = 0; i < size; ++i) work[i] = Complex{0.0, 0.0};
  for (std::int32_t k = 0; k < m; ++k) {
    work[bitReverse[k]] = Complex{samples.data[(m - 1 - k) * decimation], 0.0};
  }
  Transform();

  if (!spectrum.magnitudes.SetSize(size)) return false;
  ComputeMagnitudes(spectrum, BandLow(), BandHigh());
  return true;
}

bool SpectrumAnalyser::Analyse(const std::uint8_t* bytes, std::int32_t byteCount) {
  MagnitudeSpectrum spectrum;
  if (!BuildSpectrum(bytes, byteCount, spectrum)) return false;
  const std::int32_t hi = BandHigh();
  const std::int32_t lo = BandLow();

  const PeakChoice best = FindBestPeak(spectrum, lo, hi);
  if (best.bin == 0) {
    // Nothing stands out of the band: no pitch, and nothing for the level meter either.
    frequency = 0.0;
    level = 0;
    return true;
  }
  // With no energy in the band the level has no scale to be measured against.
  level = spectrum.mean == 0 ? 0 : best.score / spectrum.mean;

  double x[5];
  double y[5];
  for (int j = 0; j < 5; ++j) {
    x[j] = best.bin - 2 + j;
    y[j] = spectrum.At(best.bin - 2 + j);
  }
  const double t = RefinePeak(x, y, 5, 0.01);
  frequency = (sampleRate / size) * t;
  return true;
}
