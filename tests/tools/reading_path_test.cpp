#include "reading_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ReadingPath, LevelToMeterIsContinuous) {
  const struct {
    int level, meter;
  } cases[] = {{0, 0}, {2, 0}, {3, 1}, {29, 9}, {30, 10}, {50, 30}, {51, 31},
               {79, 59}, {80, 60}, {83, 60}, {84, 61}, {120, 70}, {1000, 290}};
  for (auto c : cases) EXPECT_EQ(MeterValue(c.level), c.meter) << c.level;
}

TEST(ReadingPath, MeterMovesHalfwayWithinItsRange) {
  int p = 100;
  const int expected[] = {50, 25, 12, 6, 3, 1, 0};
  for (int e : expected) {
    p = NextMeterPosition(0, p);
    EXPECT_EQ(p, e);
  }
  EXPECT_EQ(NextMeterPosition(290, 100), 100);
  EXPECT_EQ(NextMeterPosition(70, 0), 35);
}

TEST(ReadingPath, GatesOnTriggerAndBand) {
  EXPECT_FALSE(PassesTrigger(MeterValue(50), 30));  // 30 is not above 30
  EXPECT_TRUE(PassesTrigger(MeterValue(51), 30));
  EXPECT_FALSE(PassesTrigger(0, 0));
  const struct {
    std::uint32_t millihertz;
    bool inBand;
  } band[] = {{60000, true}, {600000, true}, {59999, false}, {600001, false}, {263145, true}};
  for (auto b : band) EXPECT_EQ(InBand(b.millihertz * 0.001), b.inBand) << b.millihertz;
}

TEST(ReadingPath, ReadingsTravelAsWholeMillihertz) {
  EXPECT_EQ(MillihertzOf(440.0004), 440000u);
  EXPECT_EQ(MillihertzOf(82.0315), 82032u);
  EXPECT_EQ(MillihertzOf(0.0), 0u);
}

std::vector<std::uint8_t> Sine(double hz, double amplitude) {
  std::vector<std::uint8_t> b(2000);
  for (int n = 0; n < 2000; ++n) {
    b[n] = static_cast<std::uint8_t>(
        std::floor(127.5 + amplitude * std::sin(2 * 3.14159265358979 * hz * n / 8000.0) + 0.5));
  }
  return b;
}

TEST(ReadingPath, LoudToneIsTrackedAndQuietOneOnlyMovesTheMeter) {
  ReadingPath path(30);
  ASSERT_TRUE(path.Start());
  const std::vector<std::uint8_t> loud = Sine(196.0, 60.0);
  const BufferResult first = path.Process(loud.data());
  EXPECT_TRUE(first.accepted);
  EXPECT_EQ(first.tracked, 0.0);  // nothing to compare with yet
  const BufferResult second = path.Process(loud.data());
  EXPECT_TRUE(second.accepted);
  EXPECT_NEAR(second.tracked, 196.0, 0.05);

  ReadingPath strict(100);  // nothing can pass a trigger at the top of the slider
  ASSERT_TRUE(strict.Start());
  const BufferResult gated = strict.Process(loud.data());
  EXPECT_TRUE(gated.hasReading);
  EXPECT_FALSE(gated.aboveTrigger);
  EXPECT_FALSE(gated.accepted);
  EXPECT_GT(gated.meter, 0);
}

}  // namespace
