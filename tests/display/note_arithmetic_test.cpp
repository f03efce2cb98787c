#include "display/note_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NoteArithmetic, WorkedFrequencies) {
  const struct {
    double hz, t;
    int note;
    const char* name;
    double dev, target, reference;
  } cases[] = {
      {440.0, 69.0, 69, "A4", 0.0, 0.0, 440.00},
      {446.0, 69.2345, 69, "A4", 0.2345, 0.1074, 440.00},
      {82.0, 39.9143, 40, "E2", -0.0857, -0.0132, 82.41},
      {60.0, 34.5064, 35, "B1", -0.4936, -0.4872, 61.74},
      {600.0, 74.3695, 74, "D5", 0.3695, 0.2711, 587.33},
  };
  for (const auto& c : cases) {
    const NoteReading r = ReadNote(c.hz);
    EXPECT_NEAR(r.noteNumber, c.t, 5e-5) << c.hz;
    EXPECT_EQ(r.note, c.note) << c.hz;
    EXPECT_EQ(NoteName(r.note), c.name);
    EXPECT_NEAR(r.deviation, c.dev, 5e-5) << c.hz;
    EXPECT_NEAR(r.needleTarget, c.target, 5e-5) << c.hz;
    EXPECT_NEAR(Hundredths(r.reference), c.reference, 1e-9) << c.hz;
    EXPECT_NEAR(Hundredths(c.hz), c.hz, 1e-9);
  }
}

// Values an integer cannot hold come back as they are instead of through an undefined
// conversion: the display's check then ignores them (not a number, infinite) or leaves them
// undrawn (1000 and more).
TEST(NoteArithmetic, HundredthsOfValuesBeyondTheIntegerRange) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(Hundredths(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(Hundredths(inf), inf);
  EXPECT_EQ(Hundredths(-inf), -inf);
  EXPECT_EQ(Hundredths(1e300), 1e300);
  EXPECT_EQ(Hundredths(-1e17), -1e17);
  // The largest values still converted keep their exact hundredths.
  EXPECT_EQ(Hundredths(8.9e16), 8.9e16);
  EXPECT_DOUBLE_EQ(Hundredths(-440.004), -440.0);
}

TEST(NoteArithmetic, NoteFrequencyAndHundredths) {
  EXPECT_NEAR(NoteFrequency(69), 440.0, 1e-12);
  EXPECT_EQ(NoteFrequency(9), 13.75);
  EXPECT_NEAR(NoteFrequency(60), 261.6255653, 1e-6);
  EXPECT_DOUBLE_EQ(Hundredths(440.004), 440.0);
  EXPECT_DOUBLE_EQ(Hundredths(440.001), 440.0);
  EXPECT_DOUBLE_EQ(Hundredths(440.005), 440.01);
  EXPECT_DOUBLE_EQ(Hundredths(0.0), 0.0);
}

TEST(NoteArithmetic, NeedleTarget) {
  EXPECT_EQ(NeedleTarget(0.0), 0.0);
  EXPECT_EQ(NeedleTarget(0.01), 0.0);  // one cent shows as in tune
  EXPECT_EQ(NeedleTarget(-0.01), 0.0);
  EXPECT_GT(NeedleTarget(0.0101), 0.0);
  EXPECT_LT(NeedleTarget(-0.0101), 0.0);
  EXPECT_NEAR(NeedleTarget(0.10), 0.0184, 5e-5);
  EXPECT_NEAR(NeedleTarget(0.25), 0.1224, 5e-5);
  EXPECT_NEAR(NeedleTarget(0.5), 0.5, 1e-12);
  EXPECT_NEAR(NeedleTarget(-0.5), -0.5, 1e-12);
}

TEST(NoteArithmetic, HalfwayBetweenNotesGoesUp) {
  // 84.821595397436681 Hz has the note number 40.5 exactly: the nearest note is F2 (41),
  // half a semitone flat, and the needle rests at the left end.
  const NoteReading r = ReadNote(84.821595397436681);
  ASSERT_EQ(r.noteNumber, 40.5);
  EXPECT_EQ(r.note, 41);
  EXPECT_EQ(NoteName(r.note), "F2");
  EXPECT_EQ(r.deviation, -0.5);
  EXPECT_NEAR(r.needleTarget, -0.5, 1e-12);
}

TEST(NoteArithmetic, NoteNames) {
  const struct {
    int note;
    const char* name;
  } cases[] = {{69, "A4"}, {60, "C4"},  {61, "C#4"}, {40, "E2"},  {46, "A#2"}, {59, "B3"},
               {12, "C0"}, {11, "B-1"}, {78, "F#5"}, {68, "G#4"}, {63, "D#4"}};
  for (const auto& c : cases) EXPECT_EQ(NoteName(c.note), c.name);
}

}  // namespace
