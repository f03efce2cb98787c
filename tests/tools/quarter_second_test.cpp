// The companion's quarter seconds: what each shows or why not, and a sound cut into quarter
// seconds as it arrives, however its blocks fall.
#include "quarter_second.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "sound_stream.h"

namespace {

std::vector<std::uint8_t> Sine(double hz, double amplitude, std::size_t count = 2000) {
  std::vector<std::uint8_t> b(count);
  for (std::size_t n = 0; n < count; ++n) {
    b[n] = static_cast<std::uint8_t>(
        std::floor(127.5 + amplitude * std::sin(2 * std::numbers::pi * hz * n / 8000.0) + 0.5));
  }
  return b;
}

TEST(QuarterSecond, SaysWhyAQuarterSecondIsNotShown) {
  const std::vector<std::uint8_t> silence(2000, 128);
  std::vector<std::uint8_t> click = silence;  // flat across the band: nothing stands out
  click[1000] = 255;
  std::vector<std::uint8_t> hiss(2000);
  std::uint32_t seed = 1;
  for (std::uint8_t& b : hiss)
    b = static_cast<std::uint8_t>(126 + ((seed = seed * 1664525u + 1013904223u) >> 30));
  const struct Case {
    const char* what;
    int trigger;
    std::vector<std::uint8_t> first, second;
    Showing showing;  // of the second
  } cases[] = {
      {"a loud G3 twice", 30, Sine(196.0, 60.0), Sine(196.0, 60.0), Showing::kShown},
      {"a loud G3 after a click: nothing to compare with", 30, click, Sine(196.0, 60.0),
       Showing::kSettling},
      {"a G3 under a high trigger", 90, Sine(196.0, 60.0), Sine(196.0, 60.0),
       Showing::kBelowTrigger},
      {"silence, which the analysis hears as a weak low peak", 30, silence, silence,
       Showing::kBelowTrigger},
      {"quiet hiss", 30, hiss, hiss, Showing::kBelowTrigger},
      {"a click", 30, click, click, Showing::kNoPeak},
      {"a tone above the band", 30, Sine(700.0, 60.0), Sine(700.0, 60.0), Showing::kOutOfBand},
      {"a tone below the band", 30, Sine(50.0, 60.0), Sine(50.0, 60.0), Showing::kOutOfBand},
      {"a tone just above it", 30, Sine(620.0, 60.0), Sine(620.0, 60.0), Showing::kOutOfBand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuarterSecondPath path(c.trigger);
    ASSERT_TRUE(path.Start());
    path.Process(c.first.data(), 0.0);
    const QuarterSecond q = path.Process(c.second.data(), 0.25);
    EXPECT_EQ(static_cast<int>(q.shown.showing), static_cast<int>(c.showing));
    EXPECT_EQ(q.shown.time, 0.25);
    EXPECT_EQ(q.hasReading, c.showing != Showing::kNoPeak);
    EXPECT_EQ(q.accepted, c.showing == Showing::kShown || c.showing == Showing::kSettling);
    EXPECT_EQ(q.shown.Shown(), !q.shown.name.empty());
    if (!q.shown.Shown()) {
      EXPECT_EQ(q.shown.hz, 0.0);
    }
  }
}

TEST(QuarterSecond, AShownQuarterSecondNamesItsNoteAndCents) {
  QuarterSecondPath path(30);
  ASSERT_TRUE(path.Start());
  // G3 is 195.998 Hz: 200 Hz is 35 cents sharp of it.
  const std::vector<std::uint8_t> tone = Sine(200.0, 60.0);
  const QuarterSecond first = path.Process(tone.data(), 0.0);
  EXPECT_TRUE(first.accepted);
  EXPECT_EQ(first.shown.showing, Showing::kSettling);
  const QuarterSecond q = path.Process(tone.data(), 0.25);
  ASSERT_TRUE(q.shown.Shown());
  EXPECT_NEAR(q.shown.hz, 200.0, 0.05);
  EXPECT_EQ(q.shown.note, 55);
  EXPECT_EQ(q.shown.name, "G3");
  EXPECT_NEAR(q.shown.cents, 35.0, 0.5);
  // The meter's value is on the trigger's scale; the meter itself eases toward it.
  EXPECT_GT(q.meterLevel, 30);
  EXPECT_EQ(q.meter, (q.meterLevel + first.meter) / 2);
  EXPECT_EQ(q.heardHz, first.heardHz);
}

// Readings as the capture engine posts them (listening): whole millihertz.
TEST(QuarterSecond, PostedReadingsPassTheScreensGates) {
  QuarterSecondPath path(30);
  ASSERT_TRUE(path.Start());
  EXPECT_EQ(path.Receive(59999, 90, 0.0).shown.showing, Showing::kOutOfBand);
  EXPECT_EQ(path.Receive(600001, 90, 0.0).shown.showing, Showing::kOutOfBand);
  EXPECT_EQ(path.Receive(440000, 50, 0.0).shown.showing,
            Showing::kBelowTrigger);  // 30: not above 30
  EXPECT_EQ(path.Receive(600000, 90, 0.0).shown.showing,
            Showing::kSettling);  // the band's top is in
  const QuarterSecond q = path.Receive(600000, 90, 0.25);
  ASSERT_TRUE(q.shown.Shown());
  EXPECT_EQ(q.shown.hz, 600.0);
  EXPECT_EQ(q.heardHz, 600.0);
}

// The verdict on a whole sound once it is in; a sound with no whole quarter second is too
// short whatever it holds, and silence counts the unanalysed tail too.
TEST(SoundStream, DecidesEmptyTooShortAndSilentOnceTheSoundIsIn) {
  std::vector<std::uint8_t> silentThenLoud(2000, 128);
  silentThenLoud.push_back(200);
  std::vector<std::uint8_t> quiet(4000, 128);
  quiet[100] = 127;
  quiet[3000] = 129;
  const struct Case {
    const char* what;
    std::vector<std::uint8_t> sound;
    SoundStream::Verdict verdict;
    int quarters;
  } cases[] = {
      {"nothing", {}, SoundStream::Verdict::kEmpty, 0},
      {"one silent sample", {128}, SoundStream::Verdict::kTooShort, 0},
      {"1999 loud samples", Sine(440.0, 60.0, 1999), SoundStream::Verdict::kTooShort, 0},
      {"a second of quiet", quiet, SoundStream::Verdict::kSilent, 2},
      {"silence and one loud sample after it", silentThenLoud, SoundStream::Verdict::kAnalysed, 1},
      {"a tone", Sine(440.0, 60.0, 4500), SoundStream::Verdict::kAnalysed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundStream stream(30);
    ASSERT_TRUE(stream.Start());
    int quarters = 0;
    stream.Feed(c.sound.data(), c.sound.size(), [&](const QuarterSecond&) { ++quarters; });
    EXPECT_EQ(quarters, c.quarters);
    EXPECT_EQ(stream.Finish(), c.verdict);
  }
}

// Blocks of any size, cut anywhere, give the quarter seconds the whole sound gives at once.
TEST(SoundStream, BlocksOfAnySizeGiveTheSameQuarterSeconds) {
  std::vector<std::uint8_t> sound = Sine(196.0, 60.0, 6000);
  const std::vector<std::uint8_t> high = Sine(330.0, 50.0, 5000);
  sound.insert(sound.end(), high.begin(), high.end());

  auto run = [&sound](std::size_t block) {
    std::vector<QuarterSecond> out;
    SoundStream stream(30);
    EXPECT_TRUE(stream.Start());
    for (std::size_t at = 0; at < sound.size(); at += block) {
      stream.Feed(sound.data() + at, std::min(block, sound.size() - at),
                  [&out](const QuarterSecond& q) { out.push_back(q); });
    }
    EXPECT_EQ(stream.Finish(), SoundStream::Verdict::kAnalysed);
    return out;
  };
  const std::vector<QuarterSecond> whole = run(sound.size());
  ASSERT_EQ(whole.size(), 5u);  // 11000 samples: five quarter seconds and a tail
  for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(whole[i].shown.time, 0.25 * i);
  EXPECT_EQ(whole[1].shown.name, "G3");
  EXPECT_EQ(whole[4].shown.name, "E4");
  for (std::size_t block : {1u, 7u, 1999u, 2000u, 2001u, 4096u}) {
    SCOPED_TRACE(block);
    const std::vector<QuarterSecond> pieces = run(block);
    ASSERT_EQ(pieces.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(pieces[i].shown.time, whole[i].shown.time);
      EXPECT_EQ(pieces[i].heardHz, whole[i].heardHz);
      EXPECT_EQ(pieces[i].shown.hz, whole[i].shown.hz);
      EXPECT_EQ(pieces[i].meter, whole[i].meter);
    }
  }
}

}  // namespace
