// The analyser on any capture buffer. The input becomes one 2000-byte buffer: longer
// inputs are cut, shorter ones repeat from their start (so one byte is a buffer of one
// value, and a short pattern is a periodic sound), and an empty input is silence.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "analysis/reading.h"
#include "analysis/spectrum_analyser.h"
#include "fuzz_check.h"

namespace {

SpectrumAnalyser* Analyser() {
  static SpectrumAnalyser* analyser = [] {
    auto* a = new SpectrumAnalyser;
    FUZZ_CHECK(a->Initialise());
    return a;
  }();
  return analyser;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::int32_t kLength = SpectrumAnalyser::kBufferLength;
  std::uint8_t buffer[kLength];
  if (size == 0) {
    std::memset(buffer, 128, sizeof buffer);
  } else {
    for (std::int32_t i = 0; i < kLength; ++i) buffer[i] = data[static_cast<std::size_t>(i) % size];
  }

  SpectrumAnalyser& analyser = *Analyser();
  FUZZ_CHECK(analyser.Analyse(buffer, kLength));
  const double f = analyser.Frequency();
  FUZZ_CHECK(std::isfinite(f));
  FUZZ_CHECK(analyser.Level() >= 0);
  if (f == 0.0) {
    FUZZ_CHECK(analyser.Level() == 0);
    return 0;
  }
  // A pitch is a refined peak strictly inside the band, never more than a bin outside
  // the bins it was chosen from.
  const double binHz =
      SpectrumAnalyser::kCaptureRate / analyser.Decimation() / SpectrumAnalyser::kTransformSize;
  FUZZ_CHECK(f >= analyser.BandLow() * binHz);
  FUZZ_CHECK(f <= (analyser.BandHigh() - 1) * binHz);
  // The capture thread posts it as whole millihertz; that must survive the conversion.
  FUZZ_CHECK(f * 1000 < 4294967295.0);
  FUZZ_CHECK(HertzOf(MillihertzOf(f)) > 0.0);
  return 0;
}
