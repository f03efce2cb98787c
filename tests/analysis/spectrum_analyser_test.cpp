#include "analysis/spectrum_analyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "analysis/reading.h"
#include "host/memory.h"
#include "platform/memory.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::uint8_t> SineBuffer(double hz, double amplitude) {
  std::vector<std::uint8_t> b(2000);
  for (int n = 0; n < 2000; ++n) {
    b[n] = static_cast<std::uint8_t>(
        std::floor(127.5 + amplitude * std::sin(2 * kPi * hz * n / 8000.0) + 0.5));
  }
  return b;
}

// A spectrum of zeros with the given mean, for the peak and scoring steps.
struct HandMadeSpectrum {
  MagnitudeSpectrum s;
  explicit HandMadeSpectrum(int mean) {
    EXPECT_TRUE(s.magnitudes.SetSize(2048));
    for (int i = 0; i < 2048; ++i) s.magnitudes[i] = 0;
    s.mean = mean;
    s.threshold = 2 * mean;
  }
  HandMadeSpectrum& Set(int bin, int value) {
    s.magnitudes[bin] = value;
    return *this;
  }
};

TEST(FourierTransform, TablesForTwoThousandFortyEightPoints) {
  SpectrumAnalyser a;
  EXPECT_FALSE(a.TablesBuilt());
  EXPECT_EQ(a.StageCount(), 0);
  ASSERT_TRUE(a.Initialise());
  EXPECT_EQ(a.StageCount(), 11);
  EXPECT_EQ(a.Scale(), 45.254833995939045);
  EXPECT_EQ(a.SampleRate(), 2000.0);
  EXPECT_EQ(a.Decimation(), 4);
  EXPECT_EQ(a.SampleCount(), 2000);
  EXPECT_EQ(a.BandLow(), 72);
  EXPECT_EQ(a.BandHigh(), 614);
  const struct {
    int index, reversed;
  } bits[] = {{0, 0}, {1, 1024}, {2, 512}, {3, 1536}, {6, 768}, {1023, 2046}, {2047, 2047}};
  for (auto b : bits) EXPECT_EQ(a.BitReverse()[b.index], b.reversed) << b.index;
  // Stage s holds exp(-2 pi i j / 2^s): for s = 2, entry 1 is -i.
  EXPECT_NEAR(a.StageTable(2)[1].re, 0.0, 1e-15);
  EXPECT_EQ(a.StageTable(2)[1].im, -1.0);
  EXPECT_NEAR(a.StageTable(11)[512].re, 0.0, 1e-15);
}

TEST(FourierTransform, MatchesADirectTransform) {
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1000.0, 1000.0);
  std::vector<std::complex<double>> input(2048);
  for (auto& v : input) v = {value(random), value(random)};
  Complex* work = a.Work();
  for (int k = 0; k < 2048; ++k) work[a.BitReverse()[k]] = {input[k].real(), input[k].imag()};
  a.Transform();
  for (int bin : {0, 1, 72, 451, 1023, 1024, 1841, 2047}) {
    std::complex<long double> sum = 0;
    for (int k = 0; k < 2048; ++k) {
      const long double angle = -2.0L * 3.14159265358979323846264L * bin * k / 2048.0L;
      sum += std::complex<long double>(input[k].real(), input[k].imag()) *
             std::complex<long double>(std::cos(angle), std::sin(angle));
    }
    EXPECT_NEAR(work[bin].re, static_cast<double>(sum.real()), 1e-7) << bin;
    EXPECT_NEAR(work[bin].im, static_cast<double>(sum.imag()), 1e-7) << bin;
  }
}

TEST(FourierTransform, GivesTheSameBitsAsTheTextbookLoop) {
  // The readings were settled with this exact order of operations; a faster transform
  // must not change a single bit of them.
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-8160.0, 8160.0);
  std::vector<Complex> x(2048);
  for (auto& v : x) v = {value(random), 0.0};
  std::vector<Complex> reference(2048);
  for (int k = 0; k < 2048; ++k) reference[a.BitReverse()[k]] = x[k];
  int half = 1;
  for (int s = 1; s <= 11; ++s) {
    for (int j = 0; j < half; ++j) {
      const Complex w = a.StageTable(s)[j];
      for (int k = j; k < 2048; k += 2 * half) {
        Complex& top = reference[k];
        Complex& bottom = reference[k + half];
        const double tr = w.re * bottom.re - w.im * bottom.im;
        const double ti = bottom.im * w.re + w.im * bottom.re;
        bottom = {top.re - tr, top.im - ti};
        top = {top.re + tr, top.im + ti};
      }
    }
    half *= 2;
  }
  Complex* work = a.Work();
  for (int k = 0; k < 2048; ++k) work[a.BitReverse()[k]] = x[k];
  a.Transform();
  for (int i = 0; i < 2048; ++i) {
    ASSERT_EQ(work[i].re, reference[i].re) << i;
    ASSERT_EQ(work[i].im, reference[i].im) << i;
  }
}

TEST(SpectrumAnalyser, FindsA440HzSine) {
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  const std::vector<std::uint8_t> b = SineBuffer(440.0, 50.0);
  MagnitudeSpectrum s;
  ASSERT_TRUE(a.BuildSpectrum(b.data(), 2000, s));
  EXPECT_EQ(SpectrumAnalyser::FindBestPeak(s, 72, 614).bin, 451);
  ASSERT_TRUE(a.Analyse(b.data(), 2000));
  EXPECT_NEAR(a.Frequency(), 440.0, 0.01);
  EXPECT_NEAR(a.Level(), 126, 3);
}

// The whole analyser's results to the last digit that reaches the screen (the millihertz
// of the reading and the level), so a change of rounding anywhere on the way shows. A block
// longer than the sample store gives the same reading as its first 2000 bytes.
TEST(SpectrumAnalyser, ExactReadingsOfTheWholeAnalyser) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> block;
    std::uint64_t millihertz;
    std::int32_t level;
  } cases[] = {
      {"440 Hz sine", SineBuffer(440.0, 50.0), 440000, 126},
      {"constant 128", std::vector<std::uint8_t>(2000, 128), 82031, 25},
  };
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t extra : {0u, 1000u}) {
      std::vector<std::uint8_t> block = c.block;
      block.resize(2000 + extra, 0);  // zeros past the store would change the spectrum
      ASSERT_TRUE(a.Analyse(block.data(), static_cast<std::int32_t>(block.size())));
      EXPECT_EQ(static_cast<std::uint64_t>(std::floor(a.Frequency() * 1000 + 0.5)), c.millihertz);
      EXPECT_EQ(a.Level(), c.level);
    }
  }
  // The constant buffer's peak is a whole bin (84 x 8000 / 4 / 2048): no refinement at all.
  ASSERT_TRUE(a.Analyse(std::vector<std::uint8_t>(2000, 128).data(), 2000));
  EXPECT_EQ(a.Frequency(), 82.03125);
}

TEST(SpectrumAnalyser, FrequenciesAcrossTheBand) {
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  // A pure tone is found within a few hundredths of a bin wherever it lies.
  for (double hz : {75.0, 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 523.25, 590.0}) {
    const std::vector<std::uint8_t> b = SineBuffer(hz, 60.0);
    ASSERT_TRUE(a.Analyse(b.data(), 2000));
    EXPECT_NEAR(a.Frequency(), hz, 0.05) << hz;
  }
}

TEST(SpectrumAnalyser, ConstantBufferIsNotSilentToTheAnalyser) {
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  const std::vector<std::uint8_t> b(2000, 128);
  MagnitudeSpectrum s;
  ASSERT_TRUE(a.BuildSpectrum(b.data(), 2000, s));
  EXPECT_EQ(s.mean, 1);
  EXPECT_EQ(s.threshold, 2);
  ASSERT_TRUE(a.Analyse(b.data(), 2000));
  EXPECT_GT(a.Frequency(), 70.0);
  EXPECT_LT(a.Frequency(), 100.0);
  EXPECT_NEAR(a.Level(), 25, 5);
}

TEST(SpectrumAnalyser, OnlyTheHalfOfTheSampleOffsetMatters) {
  // 127.5 is the zero: bytes 127 and 128 are equally far from it, so a buffer of 127s
  // gives the same spectrum as a buffer of 128s.
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  MagnitudeSpectrum up, down;
  const std::vector<std::uint8_t> b128(2000, 128), b127(2000, 127);
  ASSERT_TRUE(a.BuildSpectrum(b128.data(), 2000, up));
  ASSERT_TRUE(a.BuildSpectrum(b127.data(), 2000, down));
  for (int i = 71; i < 1842; ++i) ASSERT_EQ(up.At(i), down.At(i)) << i;
}

TEST(SpectrumAnalyser, PeakTestNeedsThresholdAndStrictlyLowerNeighbours) {
  HandMadeSpectrum h(10);                    // threshold 20
  h.Set(100, 20).Set(99, 19).Set(101, 19);   // exactly at the threshold: a peak
  h.Set(200, 19).Set(199, 1).Set(201, 1);    // just below the threshold
  h.Set(300, 50).Set(299, 50).Set(301, 10);  // equal to its left neighbour
  h.Set(400, 50).Set(399, 10).Set(401, 50);  // equal to its right neighbour
  EXPECT_TRUE(SpectrumAnalyser::IsPeak(h.s, 100));
  EXPECT_FALSE(SpectrumAnalyser::IsPeak(h.s, 200));
  EXPECT_FALSE(SpectrumAnalyser::IsPeak(h.s, 300));
  EXPECT_FALSE(SpectrumAnalyser::IsPeak(h.s, 400));
}

TEST(SpectrumAnalyser, HarmonicCandidatesAreTriedInOrder) {
  struct Case {
    std::vector<int> peaks;  // bins near 2 x 100 made into peaks
    int expected;
  } cases[] = {
      {{200, 202}, 200}, {{199, 201}, 201},  // 2i + 1 before 2i - 1
      {{199, 202}, 202},                     // 2i + 2 before 2i - 1
      {{198}, 198},      {{}, -1},
  };
  for (const Case& c : cases) {
    HandMadeSpectrum h(1);
    for (int bin : c.peaks) h.Set(bin, 50);
    EXPECT_EQ(SpectrumAnalyser::FindHarmonic(h.s, 100, 2), c.expected);
  }
}

TEST(SpectrumAnalyser, ScoringAddsHarmonicsAndPrefersTheLowerBinOnATie) {
  HandMadeSpectrum h(1);
  // 150 has no harmonics and scores 10 + 90 + 10 = 110; 100 scores 60 plus 50 for its
  // second harmonic at 200, also 110: the tie goes to the lower bin.
  h.Set(149, 10).Set(150, 90).Set(151, 10);
  h.Set(100, 60).Set(200, 50);
  EXPECT_EQ(SpectrumAnalyser::FindBestPeak(h.s, 72, 614).bin, 100);
  EXPECT_EQ(SpectrumAnalyser::FindBestPeak(h.s, 72, 614).score, 110);
  // One more unit on 150 and it wins.
  h.Set(150, 91);
  EXPECT_EQ(SpectrumAnalyser::FindBestPeak(h.s, 72, 614).bin, 150);
}

TEST(SpectrumAnalyser, BandEdgesAreNeverFundamentals) {
  HandMadeSpectrum h(1);
  h.Set(72, 500).Set(613, 500);  // lo and hi - 1: only neighbours
  h.Set(300, 5);
  EXPECT_EQ(SpectrumAnalyser::FindBestPeak(h.s, 72, 614).bin, 300);
  HandMadeSpectrum none(1);
  none.Set(72, 500).Set(613, 500);
  const PeakChoice p = SpectrumAnalyser::FindBestPeak(none.s, 72, 614);
  EXPECT_EQ(p.bin, 0);
  EXPECT_EQ(p.score, 0);
}

TEST(SpectrumAnalyser, LowestCandidateIsRefinedWithoutReadingOutsideTheSpectrum) {
  // A fundamental at bin 73 (about 71.3 Hz) needs bin 71 for its refinement.
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  const std::vector<std::uint8_t> b = SineBuffer(73 * 0.9765625, 60.0);
  MagnitudeSpectrum s;
  ASSERT_TRUE(a.BuildSpectrum(b.data(), 2000, s));
  EXPECT_EQ(SpectrumAnalyser::FindBestPeak(s, 72, 614).bin, 73);
  EXPECT_GT(s.At(71), 0);  // computed, not left over
  ASSERT_TRUE(a.Analyse(b.data(), 2000));
  EXPECT_NEAR(a.Frequency(), 73 * 0.9765625, 0.05);
}

// Every fourth byte alternates between 127 and 128: after thinning, a tone at half the
// decimated rate, far above the band. With `flipAt` inside the buffer the pattern's phase
// turns over there, which leaves a little energy in the band.
std::vector<std::uint8_t> NearlyEmptyBand(int flipAt) {
  std::vector<std::uint8_t> b(2000);
  for (int i = 0; i < 2000; ++i) {
    const bool odd = (i / 4) % 2 == 1;
    b[i] = (i < flipAt) == odd ? 127 : 128;
  }
  return b;
}

TEST(SpectrumAnalyser, NoPeakInTheBandGivesNoFrequencyAndNoLevel) {
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  const std::vector<std::uint8_t> b = NearlyEmptyBand(2000);
  MagnitudeSpectrum s;
  ASSERT_TRUE(a.BuildSpectrum(b.data(), 2000, s));
  ASSERT_EQ(SpectrumAnalyser::FindBestPeak(s, 72, 614).bin, 0);
  ASSERT_TRUE(a.Analyse(b.data(), 2000));
  EXPECT_EQ(a.Frequency(), 0.0);
  EXPECT_EQ(a.Level(), 0);
}

// What the capture thread posts for a buffer: whole millihertz (half rounds up) and the
// level, or nothing at all when the analysis finds no peak.
TEST(Reading, TravelsAsWholeMillihertzAndOnlyWithAPeak) {
  EXPECT_EQ(MillihertzOf(440.0004), 440000u);
  EXPECT_EQ(MillihertzOf(82.0315), 82032u);
  EXPECT_EQ(MillihertzOf(82.03125), 82031u);
  EXPECT_EQ(MillihertzOf(0.0), 0u);
  EXPECT_EQ(HertzOf(600000), 600.0);

  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  Reading reading;
  const std::vector<std::uint8_t> constant(2000, 128);
  ASSERT_TRUE(ReadBuffer(a, constant.data(), 2000, reading));
  EXPECT_EQ(reading.millihertz, 82031u);
  EXPECT_EQ(reading.level, 25);
  const std::vector<std::uint8_t> empty = NearlyEmptyBand(2000);
  Reading untouched{1, 2};
  EXPECT_FALSE(ReadBuffer(a, empty.data(), 2000, untouched));
  EXPECT_EQ(untouched.millihertz, 1u);
  EXPECT_EQ(untouched.level, 2);
}

TEST(SpectrumAnalyser, ZeroMeanGivesLevelZero) {
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  const std::vector<std::uint8_t> b = NearlyEmptyBand(1000);
  MagnitudeSpectrum s;
  ASSERT_TRUE(a.BuildSpectrum(b.data(), 2000, s));
  ASSERT_EQ(s.mean, 0);
  ASSERT_NE(SpectrumAnalyser::FindBestPeak(s, 72, 614).bin, 0);
  ASSERT_TRUE(a.Analyse(b.data(), 2000));
  EXPECT_GT(a.Frequency(), 70.0);
  EXPECT_EQ(a.Level(), 0);
}

TEST(SpectrumAnalyser, FailuresKeepTheLastResult) {
  SpectrumAnalyser a;
  const std::vector<std::uint8_t> b = SineBuffer(440.0, 50.0);
  EXPECT_FALSE(a.Analyse(b.data(), 2000));  // not initialised yet
  ASSERT_TRUE(a.Initialise());
  ASSERT_TRUE(a.Analyse(b.data(), 2000));
  const double frequency = a.Frequency();
  const int level = a.Level();
  const std::vector<std::uint8_t> other = SineBuffer(220.0, 50.0);
  platform::FailAllocationsAfter(0);  // the magnitude array cannot be had
  const bool analysed = a.Analyse(other.data(), 2000);
  platform::StopFailingAllocations();
  EXPECT_FALSE(analysed);
  EXPECT_EQ(a.Frequency(), frequency);
  EXPECT_EQ(a.Level(), level);
}

TEST(SpectrumAnalyser, InitialiseReportsMissingStorageAndBuildsTablesOnce) {
  for (int successes = 0; successes < 15; ++successes) {
    SpectrumAnalyser a;
    platform::FailAllocationsAfter(successes);
    const bool ok = a.Initialise();
    platform::StopFailingAllocations();
    EXPECT_FALSE(ok) << successes;
  }
  SpectrumAnalyser a;
  ASSERT_TRUE(a.Initialise());
  const std::int32_t* tables = a.BitReverse();
  ASSERT_TRUE(a.Initialise());
  EXPECT_EQ(a.BitReverse(), tables);
}

}  // namespace
