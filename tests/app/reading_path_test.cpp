// The tuner screen's rules for one reading: level to meter value, the meter's easing, the
// trigger gate and the frequency band, and a reading taken through them into the tracker.
#include "app/reading_path.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadingPath, MeterValueIsContinuousAcrossItsThreePieces) {
  struct Case {
    int level;
    int value;
  } cases[] = {{0, 0},   {2, 0},   {3, 1},   {29, 9},   {30, 10},    {50, 30}, {51, 31}, {79, 59},
               {80, 60}, {83, 60}, {84, 61}, {120, 70}, {1000, 290}, {-3, -1}, {-2, 0}};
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
  EXPECT_FALSE(reading_path::AboveTrigger(0, 0));
}

TEST(ReadingPath, BandIncludesBothEdges) {
  struct Case {
    unsigned long long mhz;
    bool in;
  } cases[] = {{59999, false}, {60000, true},   {263145, true},
               {600000, true}, {600001, false}, {0, false}};
  for (const Case& c : cases) EXPECT_EQ(reading_path::InBand(c.mhz), c.in) << c.mhz;
}

// Only a reading that passes both gates reaches the tracker; the meter moves for every one.
TEST(ReadingPath, TakeFeedsTheTrackerOnlyWhatPassesBothGates) {
  NoteTracker tracker;
  ASSERT_TRUE(tracker.Reset(reading_path::kTrackerLength));
  const struct {
    std::uint64_t mhz;
    std::int32_t level;
    bool above, inBand;
    std::int32_t entries;  // in the tracker afterwards
  } cases[] = {{440000, 50, false, true, 0},
               {700000, 90, true, false, 0},
               {220000, 90, true, true, 1},
               {220000, 40, false, true, 1},
               {221000, 90, true, true, 2}};
  std::int32_t meter = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mhz);
    const reading_path::Step step = reading_path::Take(c.mhz, c.level, meter, 30, tracker);
    EXPECT_EQ(step.value, reading_path::MeterValue(c.level));
    EXPECT_EQ(step.meter, (step.value + meter) / 2);
    EXPECT_EQ(step.aboveTrigger, c.above);
    EXPECT_EQ(step.inBand, c.inBand);
    EXPECT_EQ(tracker.EntryCount(), c.entries);
    meter = step.meter;
  }
  // The last reading had one before it within a quarter tone: the two are averaged.
  EXPECT_DOUBLE_EQ(tracker.Output(), (220.0 + 221.0) / 2);
}

// Without a window the meter is kept within the range the meter control keeps it in.
TEST(ReadingPath, AScreenWithoutAWindowKeepsTheMeterInItsRange) {
  reading_path::Screen screen(reading_path::kDefaultTrigger);
  ASSERT_TRUE(screen.SwitchOn());
  EXPECT_EQ(screen.Take(440000, 1000).meter, 100);  // the value is 290: halfway is 145
  for (int expected : {50, 25, 12, 6, 3, 1, 0}) EXPECT_EQ(screen.Take(440000, 0).meter, expected);
  EXPECT_EQ(screen.Take(440000, -300).meter, 0);  // the value is -100
  EXPECT_EQ(screen.Meter(), 0);
}

}  // namespace
