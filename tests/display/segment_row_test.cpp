// The needle row's arithmetic: geometry by width, bar heights, colours, where a needle
// position lands, and which old segments a move has to dim.
#include "display/segment_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Geometry {
  std::int32_t width;
  std::int32_t pitch, gap, segmentWidth, count, margin;
};

TEST(SegmentRowTest, GeometryFollowsTheControlWidth) {
  const Geometry cases[] = {
      {226, 6, 1, 5, 37, 2},   // the tuner screen's display
      {100, 6, 1, 5, 15, 5},   // pitch raised to 6; 16 bars made odd; (100 + 1 - 90) / 2
      {240, 6, 1, 5, 39, 3},   // 40 made odd
      {500, 10, 2, 8, 49, 6},  // wide enough for a pitch above the floor
      {6, 6, 1, 5, 1, 0},      // one bar: the row's only segment is its middle
  };
  for (const Geometry& c : cases) {
    SCOPED_TRACE(c.width);
    const SegmentRow row = SegmentRow::ForWidth(c.width);
    EXPECT_EQ(row.segmentPitch, c.pitch);
    EXPECT_EQ(row.segmentGap, c.gap);
    EXPECT_EQ(row.segmentWidth, c.segmentWidth);
    EXPECT_EQ(row.segmentCount, c.count);
    EXPECT_EQ(row.segmentMargin, c.margin);
  }
}

TEST(SegmentRowTest, BarsOf226PixelsStartAtTwoWithTheMiddleAt110) {
  const SegmentRow row = SegmentRow::ForWidth(226);
  EXPECT_EQ(row.Half(), 18);
  const Rect first = row.Bounds(0, 121);
  EXPECT_EQ(first.left, 2);
  EXPECT_EQ(first.right, 7);
  const Rect middle = row.Bounds(18, 121);
  EXPECT_EQ(middle.left, 110);
  EXPECT_EQ(middle.right, 115);
  EXPECT_EQ(middle.top, 0);
  EXPECT_EQ(middle.bottom, 121);
  EXPECT_EQ(row.Bounds(36, 121).right, 223);
}

TEST(SegmentRowTest, HeightsFor121PixelsFallAsAParabolaToAQuarter) {
  const SegmentRow row = SegmentRow::ForWidth(226);
  const std::int32_t byDistance[] = {121, 104, 88, 75, 63, 53, 45, 38, 34, 31, 30};
  for (std::int32_t b = 0; b <= 10; ++b) {
    SCOPED_TRACE(b);
    const Rect right = row.Bounds(18 + b, 121);
    const Rect left = row.Bounds(18 - b, 121);
    EXPECT_EQ(right.bottom - right.top, byDistance[b]);
    EXPECT_EQ(left.bottom - left.top, byDistance[b]);
  }
  // Eleven and more from the middle stay on the quarter-height floor, to the ends.
  for (std::int32_t i : {0, 7, 29, 36}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row.Bounds(i, 121).top, 91);
  }
}

TEST(SegmentRowTest, ColoursShadeFromGreenInTheMiddleToRedAtTheEnds) {
  const SegmentRow row = SegmentRow::ForWidth(226);  // half = 18
  struct Case {
    std::int32_t distance;
    bool lit;
    COLORREF colour;
  };
  const Case cases[] = {
      {0, true, RGB(0, 255, 0)},   {1, true, RGB(14, 240, 0)},  {9, true, RGB(127, 127, 0)},
      {17, true, RGB(240, 14, 0)}, {18, true, RGB(255, 0, 0)},  {0, false, RGB(0, 128, 0)},
      {9, false, RGB(64, 64, 0)},  {18, false, RGB(128, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << (c.lit ? " lit" : " unlit"));
    EXPECT_EQ(row.Colour(18 + c.distance, c.lit), c.colour);
    EXPECT_EQ(row.Colour(18 - c.distance, c.lit), c.colour) << "the row is symmetric";
  }
  // A single bar has no ends to shade towards.
  EXPECT_EQ(SegmentRow::ForWidth(6).Colour(0, true), RGB(0, 255, 0));
}

TEST(SegmentRowTest, NeedlePositionsLandOnSegments) {
  const SegmentRow row = SegmentRow::ForWidth(226);
  struct Case {
    double position;
    std::int32_t index;
  };
  const Case cases[] = {{-0.5, 0},    {-0.25, 9}, {0.0, 18}, {0.0184, 19},
                        {0.1074, 22}, {0.25, 27}, {0.5, 36}, {-0.0132, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const SegmentSlot slot = row.Index(c.position);
    EXPECT_TRUE(slot.valid);
    EXPECT_EQ(slot.index, c.index);
  }
  for (double outside : {-0.53, 0.53, -1.0, 1e300}) {
    SCOPED_TRACE(outside);
    EXPECT_FALSE(row.Index(outside).valid);
  }
  // Before the first layout there is no row at all.
  EXPECT_FALSE(SegmentRow{}.Index(0.0).valid);
}

TEST(SegmentRowTest, TrimRangeKeepsOnlyTheSegmentsThatLeaveTheGroup) {
  struct Case {
    const char* move;
    std::int32_t lo, hi, a, b;
    bool left;
    std::int32_t trimmedLo, trimmedHi;
  };
  const Case cases[] = {
      {"one to the right", 17, 19, 18, 20, true, 17, 17},
      {"one to the left", 19, 21, 18, 20, true, 21, 21},
      {"two to the right", 17, 19, 19, 21, true, 17, 18},
      {"two to the left", 19, 21, 17, 19, true, 20, 21},
      {"three or more", 17, 19, 20, 22, true, 17, 19},
      {"no move", 17, 19, 17, 19, false, 17, 19},
      {"cleared: no new group", 17, 19, -11, -9, true, 17, 19},
      {"off the left end", -1, 1, 0, 2, true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    std::int32_t lo = c.lo, hi = c.hi;
    EXPECT_EQ(TrimRange(lo, hi, c.a, c.b), c.left);
    if (c.left) {
      EXPECT_EQ(lo, c.trimmedLo);
      EXPECT_EQ(hi, c.trimmedHi);
    }
  }
}

}  // namespace
