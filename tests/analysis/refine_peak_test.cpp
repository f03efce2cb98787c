#include "analysis/refine_peak.h"

#include <gtest/gtest.h>

namespace {

const double kX[5] = {98, 99, 100, 101, 102};

TEST(InterpolateAt, PassesThroughEveryPointExactly) {
  const double y[5] = {10, 50, 100, 80, 20};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(InterpolateAt(kX, y, 5, kX[i]), y[i]);
}

TEST(InterpolateAt, ReproducesAPolynomialOfTheSameDegree) {
  // y = t^2 - 3t + 1 sampled at three points, evaluated elsewhere.
  const double x[3] = {0, 1, 3};
  const double y[3] = {1, -1, 1};
  EXPECT_NEAR(InterpolateAt(x, y, 3, 2.0), -1.0, 1e-12);
  EXPECT_NEAR(InterpolateAt(x, y, 3, 5.5), 14.75, 1e-12);
}

struct RefineCase {
  double y[5];
  double expected;
  double tolerance;
};

TEST(RefinePeak, SearchesTowardsTheHigherNeighbour) {
  const RefineCase cases[] = {
      {{10, 50, 100, 80, 20}, 100.24, 1e-9},  // right side
      {{10, 80, 100, 50, 20}, 99.75, 1e-9},   // left side
      {{20, 60, 100, 60, 20}, 100.0, 0.0},    // equal neighbours: left, nothing above 100
  };
  for (const RefineCase& c : cases) {
    EXPECT_NEAR(RefinePeak(kX, c.y, 5, 0.01), c.expected, c.tolerance) << c.y[1] << " " << c.y[3];
  }
}

TEST(RefinePeak, NeverLooksOnTheLowerNeighboursSide) {
  // The polynomial through these points rises to about 111.9 right of the peak, but the
  // left neighbour is higher, so only the left side is searched, where nothing beats 100.
  const double y[5] = {600, 90, 100, 89, 10};
  EXPECT_EQ(RefinePeak(kX, y, 5, 0.01), 100.0);
}

TEST(RefinePeak, StepsAreAccumulatedByRepeatedAddition) {
  // Rising over the whole right interval, so the last grid point evaluated wins. Added up
  // from 72 the grid stops after 100 values (about 72.99); from 450 it takes 101 values
  // and the last lies at 451 itself.
  const double y[5] = {1, 2, 3, 4, 5};
  const double low[5] = {70, 71, 72, 73, 74};
  const double high[5] = {448, 449, 450, 451, 452};
  EXPECT_NEAR(RefinePeak(low, y, 5, 0.01), 72.99, 1e-9);
  EXPECT_NEAR(RefinePeak(high, y, 5, 0.01), 451.0, 1e-9);
}

}  // namespace
