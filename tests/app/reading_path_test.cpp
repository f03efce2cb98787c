// The tuner screen's rules for one reading: level to meter value, the meter's easing, the
// trigger gate and the frequency band.
#include "app/reading_path.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadingPath, MeterValueIsContinuousAcrossItsThreePieces) {
  struct Case {
    int level;
    int value;
  } cases[] = {{0, 0}, {2, 0}, {3, 1}, {29, 9}, {30, 10}, {50, 30}, {51, 31},
               {79, 59}, {80, 60}, {83, 60}, {84, 61}, {120, 70}, {-3, -1}, {-2, 0}};
  for (const Case& c : cases) EXPECT_EQ(reading_path::MeterValue(c.level), c.value) << c.level;
}

TEST(ReadingPath, SilenceTakesAFullMeterDownByHalves) {
  int shown = 100;
  for (int expected : {50, 25, 12, 6, 3, 1, 0}) {
    shown = reading_path::MeterStep(reading_path::MeterValue(0), shown);
    EXPECT_EQ(shown, expected);
  }
  EXPECT_EQ(reading_path::MeterStep(-1, 0), -1);  // rounded down, not toward zero
}

TEST(ReadingPath, TriggerLetsOnlyLouderReadingsPass) {
  // Level 50 maps to 30: at the trigger is not above it.
  EXPECT_FALSE(reading_path::AboveTrigger(reading_path::MeterValue(50), 30));
  EXPECT_TRUE(reading_path::AboveTrigger(reading_path::MeterValue(51), 30));
  EXPECT_TRUE(reading_path::AboveTrigger(1, 0));
  EXPECT_FALSE(reading_path::AboveTrigger(100, 100));
}

TEST(ReadingPath, BandIncludesBothEdges) {
  struct Case {
    unsigned long long mhz;
    bool in;
  } cases[] = {{59999, false}, {60000, true}, {263145, true}, {600000, true}, {600001, false}, {0, false}};
  for (const Case& c : cases) EXPECT_EQ(reading_path::InBand(c.mhz), c.in) << c.mhz;
}

}  // namespace
