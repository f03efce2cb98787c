// The estimator on recordings of real instruments: the shares measured when the
// analyser was written, rounded down, must keep holding.
#include "corpus_accuracy.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const std::string kCorpus = std::string(TONEWISE_TEST_DATA) + "/corpus";

TEST(CorpusAccuracy, GrossErrorsAreRecognised) {
  EXPECT_FALSE(IsGrossError(440.0, 440.0));
  EXPECT_FALSE(IsGrossError(452.0, 440.0));  // under a quarter tone off: not gross
  EXPECT_TRUE(IsGrossError(880.0, 440.0));
  EXPECT_TRUE(IsGrossError(1320.0, 440.0));
  EXPECT_TRUE(IsGrossError(220.0, 440.0));
  EXPECT_FALSE(IsGrossError(600.0, 440.0));  // wrong, but no harmonic
  EXPECT_NEAR(CentsBetween(880.0, 440.0), 1200.0, 1e-9);
}

struct Floor {
  const char* instrument;
  double within;  // at least this share within 5 cents
  double gross;   // at most this share of harmonic errors
};

// Measured on the in-band recordings (the share within 5 cents rounded down, the share of
// harmonic errors rounded up, to whole percent). A change that makes any of them worse is
// a regression of the estimator.
const Floor kFloors[] = {
    {"acoustic_bass", 0.87, 0.13}, {"cello", 0.70, 0.25},        {"clean_guitar", 0.57, 0.35},
    {"finger_bass", 0.35, 0.42},   {"flute", 0.88, 0.00},        {"nylon_guitar", 0.81, 0.02},
    {"piano", 0.92, 0.04},         {"steel_guitar", 0.66, 0.26}, {"trumpet", 0.36, 0.64},
    {"violin", 0.81, 0.03},        {"voice_oohs", 0.49, 0.00},
};
const Floor kTotal = {"all", 0.68, 0.20};

TEST(CorpusAccuracy, SharesHold) {
  std::vector<CorpusEntry> entries;
  std::string error;
  ASSERT_TRUE(ReadManifest(kCorpus, entries, error)) << error;
  AccuracyReport report;
  ASSERT_TRUE(MeasureAccuracy(kCorpus, entries, true, report, error)) << error;
  for (const auto& [name, c] : report.byInstrument) {
    std::printf("%-14s buffers %3d  within 5 cents %5.1f%%  gross %5.1f%%  none %d\n", name.c_str(),
                c.buffers, 100 * c.ShareWithin(), 100 * c.ShareGross(), c.noReading);
  }
  const AccuracyCounts& t = report.total;
  std::printf("%-14s buffers %3d  within 5 cents %5.1f%%  gross %5.1f%%  none %d\n", "all",
              t.buffers, 100 * t.ShareWithin(), 100 * t.ShareGross(), t.noReading);
  ASSERT_EQ(report.byInstrument.size(), std::size(kFloors));
  for (const Floor& f : kFloors) {
    const auto it = report.byInstrument.find(f.instrument);
    ASSERT_NE(it, report.byInstrument.end()) << f.instrument;
    EXPECT_GE(it->second.ShareWithin(), f.within) << f.instrument;
    EXPECT_LE(it->second.ShareGross(), f.gross) << f.instrument;
  }
  EXPECT_GE(t.ShareWithin(), kTotal.within);
  EXPECT_LE(t.ShareGross(), kTotal.gross);
}

}  // namespace
