// The companion's buffers through the screen's reading path. The path's own rules are
// tested with the tuner (tests/app/reading_path_test.cpp).
#include "reading_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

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
