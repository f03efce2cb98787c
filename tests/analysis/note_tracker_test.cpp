#include "analysis/note_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/memory.h"
#include "platform/memory.h"

namespace {

std::vector<double> Feed(const std::vector<double>& estimates) {
  NoteTracker t;
  EXPECT_TRUE(t.Reset(10));
  std::vector<double> out;
  for (double f : estimates) out.push_back(t.Add(f));
  return out;
}

TEST(NoteTracker, Sequences) {
  const struct {
    const char* what;
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      {"neighbours average", {440, 445}, {0, 442.5}},
      {"octave up folded four times, then followed",
       {220, 440, 440, 440, 440, 440, 440},
       {0, 220, 220, 220, 220, 440, 440}},
      {"third harmonic folded, then followed",
       {110, 330, 330, 330, 330, 330, 330},
       {0, 110, 110, 110, 110, 330, 330}},
      {"exact octave down is rejected, then matched directly", {440, 220, 220}, {0, 0, 220}},
      {"a rejected estimate stays the one compared with",
       {440, 445, 300, 440, 440},
       {0, 442.5, 0, 0, 440}},
      {"an estimate below half is multiplied up", {440, 147}, {0, 440.5}},
  };
  for (const auto& c : cases) {
    const std::vector<double> out = Feed(c.in);
    ASSERT_EQ(out.size(), c.out.size()) << c.what;
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR(out[i], c.out[i], 1e-9) << c.what << " #" << i;
  }
}

TEST(NoteTracker, QuarterToneLimitsAreInclusive) {
  const double f = 440.0;
  const double up = f * NoteTracker::kQuarterToneUp;
  const double down = f * NoteTracker::kQuarterToneDown;
  EXPECT_TRUE(NoteTracker::WithinQuarterTone(up, f));
  EXPECT_TRUE(NoteTracker::WithinQuarterTone(down, f));
  EXPECT_FALSE(NoteTracker::WithinQuarterTone(std::nextafter(up, 1e9), f));
  EXPECT_FALSE(NoteTracker::WithinQuarterTone(std::nextafter(down, 0.0), f));
  // Through Add: the second estimate sits exactly on the upper limit of the first.
  EXPECT_NEAR(Feed({f, up})[1], (f + up) * 0.5, 1e-12);
}

TEST(NoteTracker, SnapToHarmonic) {
  EXPECT_EQ(NoteTracker::SnapToHarmonic(440, 220), 440);
  EXPECT_EQ(NoteTracker::SnapToHarmonic(650, 220), 660);
  EXPECT_EQ(NoteTracker::SnapToHarmonic(100, 330), 110);  // a whole fraction below half
  EXPECT_EQ(NoteTracker::SnapToHarmonic(160, 330), 165);
}

TEST(NoteTracker, ResetKeepsHistorySoTheNextEstimateIsCompared) {
  NoteTracker t;
  ASSERT_TRUE(t.Reset(10));
  EXPECT_EQ(t.Add(440), 0);
  ASSERT_TRUE(t.Reset(10));
  EXPECT_EQ(t.Add(444), 442);
}

TEST(NoteTracker, RingIsReusedAfterItFills) {
  NoteTracker t;
  ASSERT_TRUE(t.Reset(10));
  for (int i = 0; i < 25; ++i) t.Add(200 + (i % 2));
  EXPECT_EQ(t.EntryCount(), 10);
  EXPECT_EQ(t.Add(300), 0);  // compared with the newest (201), not an old entry
  EXPECT_NEAR(t.Add(301), 300.5, 1e-12);
}

// A shorter ring after a longer one was filled (or partly filled): only as many entries as
// the new length stay, and the newest of them is still the one the next estimate meets.
TEST(NoteTracker, ResetToAShorterRingKeepsOnlyTheNewestEntries) {
  const struct {
    int stored;  // estimates added after Reset(10): 400, 401, ...
    int length;  // the shorter ring
  } cases[] = {{25, 3}, {10, 9}, {12, 1}, {4, 2}, {7, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " estimates, then a ring of " +
                 std::to_string(c.length));
    NoteTracker t;
    ASSERT_TRUE(t.Reset(10));
    for (int i = 0; i < c.stored; ++i) t.Add(400.0 + i);
    const double newest = 400.0 + c.stored - 1;
    ASSERT_TRUE(t.Reset(c.length));
    EXPECT_EQ(t.EntryCount(), c.length);
    if (c.length > 1) {
      EXPECT_EQ(t.Add(newest + 1), newest + 0.5);
    }
    // The ring goes round within its new length.
    for (int i = 0; i < 3 * c.length; ++i) t.Add(500.0 + i);
    EXPECT_EQ(t.EntryCount(), c.length);
    if (c.length > 1) {
      EXPECT_EQ(t.Add(500.0 + 3 * c.length), 500.0 + 3 * c.length - 0.5);
    }
  }
}

TEST(NoteTracker, EstimateThatCannotBeStoredIsDroppedWithoutAHole) {
  NoteTracker t;
  ASSERT_TRUE(t.Reset(10));
  ASSERT_EQ(t.Add(440), 0);
  platform::FailAllocationsAfter(0);
  const double dropped = t.Add(300);
  platform::StopFailingAllocations();
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(t.EntryCount(), 1);
  // The tracker goes on from the estimate before the failure.
  EXPECT_NEAR(t.Add(442), 441, 1e-12);
}

TEST(NoteTracker, ResetRefusesAnEmptyRingAndFailedCapacity) {
  NoteTracker t;
  EXPECT_FALSE(t.Reset(0));
  EXPECT_EQ(t.Add(440), 0);
  platform::FailAllocationsAfter(0);
  const bool reset = t.Reset(10);
  platform::StopFailingAllocations();
  EXPECT_FALSE(reset);
}

}  // namespace
