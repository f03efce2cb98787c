// The tuner and its command-line companion show the same for the same sound: recordings of
// real instruments, and a few sounds made to reach the meter's top and to give no peak at
// all, played into the whole tuner (headless, in this process) a quarter second at a time
// and run through the companion. After every quarter second the tuner's meter stands where
// the companion says, and its display holds the frequency and note the companion last
// reported as shown. The companion reads the sound from a file, as it does when run. The tuner's
// clock stands still meanwhile: the display's own animation (the needle easing in, the note cleared
// after two quiet seconds) is the display's, not the reading path's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/tuner_app.h"
#include "display/note_arithmetic.h"
#include "display/tuner_display.h"
#include "host/audio_source.h"
#include "host/test_hooks.h"
#include "host/wavein.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "platform/wavein.h"
#include "platform/windows.h"
#include "private_home.h"
#include "sound_stream.h"
#include "test_wave.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kQuarter = QuarterSecondPath::kBufferLength;

// Quiet and loud notes, notes below the analyser's band, a register jump and note changes,
// so every gate and the tracker's folding all take their turn.
const char* const kRecordings[] = {
    "violin_D4_+0c_quiet.wav",   "piano_A3_-10c.wav",        "cello_C2_-10c.wav",
    "acoustic_bass_E1_-10c.wav", "clean_guitar_E4_+30c.wav", "flute_D5_+3c.wav",
    "finger_bass_D2_-30c.wav",   "trumpet_Gs4_+0c.wav",
};

void Append(std::vector<std::uint8_t>& sound, platform::AudioSource& source, std::size_t most) {
  std::vector<std::uint8_t> block(most);
  block.resize(source.Read(block.data(), most));
  sound.insert(sound.end(), block.begin(), block.end());
}

std::vector<std::uint8_t> Sound() {
  std::vector<std::uint8_t> sound;
  for (const char* name : kRecordings) {
    std::string error;
    auto source =
        platform::OpenFileSource(std::string(TONEWISE_TEST_DATA) + "/corpus/" + name, error);
    EXPECT_NE(source, nullptr) << error;
    if (source) Append(sound, *source, 10 * platform::kWaveRate);
  }
  // A loud 900 Hz tone reads far above the meter's top; a click in silence gives no peak.
  Append(sound, *platform::MakeToneSource(900.0), 4 * kQuarter);
  std::vector<std::uint8_t> click(2 * kQuarter, 128);
  click[0] = 255;
  click[kQuarter] = 255;
  sound.insert(sound.end(), click.begin(), click.end());
  return sound;
}

int RoundToInt(double x) { return static_cast<int>(std::floor(x + 0.5)); }
double CentsOf(double hz) {
  const double t = NoteNumber(hz);
  return (t - RoundToInt(t)) * 100.0;
}

// The companion's quarter seconds of the sound, read from a file as it reads one when run.
std::vector<QuarterSecond> Companion(const fs::path& file, int trigger) {
  std::vector<QuarterSecond> out;
  std::string error;
  auto source = platform::OpenFileSource(file, error);
  EXPECT_NE(source, nullptr) << error;
  SoundStream stream(trigger);
  EXPECT_TRUE(stream.Start());
  if (!source) return out;
  std::uint8_t block[4096];
  for (std::size_t got = sizeof block; got == sizeof block;) {
    got = source->Read(block, sizeof block);
    stream.Feed(block, got, [&out](const QuarterSecond& q) { out.push_back(q); });
  }
  EXPECT_EQ(stream.Finish(), SoundStream::Verdict::kAnalysed);
  return out;
}

// The meter value most of the sound's readings have: with the trigger there, the most
// readings sit exactly on it and must not pass.
int CommonestValue(const std::vector<QuarterSecond>& quarters) {
  std::map<int, int> counts;
  for (const QuarterSecond& q : quarters) {
    if (q.hasReading) ++counts[q.meterLevel];
  }
  int best = 0;
  for (const auto& [value, count] : counts) {
    if (value >= 0 && value <= 100 && count > counts[best]) best = value;
  }
  return best;
}

class CompanionAgreement : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    home = std::make_unique<test_support::PrivateHome>("tw-agree");
    ASSERT_TRUE(home->Valid());
    home->Use();
    setenv("TONEWISE_SCREEN", "headless", 1);
    unsetenv("TONEWISE_SCREEN_SIZE");
  }
  void TearDown() override { home.reset(); }

  void StoreTrigger(DWORD value) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, &disposition),
              0);
    ASSERT_EQ(RegSetValueEx(key, u"Trigger", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof value),
              0);
    RegCloseKey(key);
  }

  std::unique_ptr<test_support::PrivateHome> home;
};

TEST_P(CompanionAgreement, TheTunerShowsWhatTheCompanionReportsForEachQuarterSecond) {
  const std::vector<std::uint8_t> sound = Sound();
  const fs::path file = home->Root() / "sound.wav";
  ASSERT_TRUE(test_wave::WriteSamples(file, sound));
  // The tuner's trigger on a first start, or one stored where readings sit right on it.
  const bool onTheEdge = GetParam();
  const int trigger =
      onTheEdge ? CommonestValue(Companion(file, 0)) : reading_path::kDefaultTrigger;
  SCOPED_TRACE("trigger " + std::to_string(trigger));
  if (onTheEdge) StoreTrigger(static_cast<DWORD>(trigger));
  const std::vector<QuarterSecond> companion = Companion(file, trigger);
  ASSERT_EQ(companion.size(), sound.size() / kQuarter);
  ASSERT_GE(companion.size(), 70u);

  auto source = platform::wavein::UseTestSource();
  platform::test::Program program;
  platform::test::Program::Options options;
  options.manualTime = true;
  ASSERT_TRUE(program.Start(&TunerMain, options));
  ASSERT_TRUE(source->WaitForRecording(1));
  ASSERT_TRUE(program.Settle());
  HWND screen = nullptr;
  for (HWND child = GetWindow(FindWindow(u"TwMainWnd", u"Tonewise"), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgItem(child, 1005) != nullptr) screen = child;
  }
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(SendMessage(GetDlgItem(screen, 1017), TBM_GETPOS, 0, 0), trigger);
  const HWND meter = GetDlgItem(screen, 1016);
  auto* display = dynamic_cast<TunerDisplay*>(Window::FromHandle(GetDlgItem(screen, 1005)));
  ASSERT_NE(display, nullptr);

  int exact = 0, noPeak = 0, gated = 0, onTrigger = 0, settling = 0, atTop = 0, notes = 0;
  std::string lastNote;
  double lastShown = 0.0;
  for (std::size_t q = 0; q < companion.size(); ++q) {
    SCOPED_TRACE("quarter second " + std::to_string(q));
    const std::uint8_t* buffer = sound.data() + q * kQuarter;
    const QuarterSecond& r = companion[q];
    ASSERT_EQ(r.shown.time, q * 0.25);

    const double before = display->LastFrequency();
    ASSERT_EQ(source->Write(std::span<const std::uint8_t>(buffer, kQuarter)), kQuarter);
    source->WaitDelivered();
    ASSERT_TRUE(program.Settle());

    EXPECT_EQ(SendMessage(meter, PBM_GETPOS, 0, 0), r.meter);
    if (r.shown.Shown()) {
      lastShown = r.shown.hz;
      // The display takes a new frequency only when its hundredths differ from the one it
      // holds, so within the same hundredth it keeps the earlier one.
      const double held = display->LastFrequency();
      EXPECT_EQ(Hundredths(held), Hundredths(r.shown.hz));
      if (held == r.shown.hz) {
        ++exact;
      } else {
        EXPECT_EQ(held, before);
      }
      EXPECT_NEAR(CentsOf(held), r.shown.cents, 0.3);  // a hundredth of a hertz at 60 Hz
      const std::string note = NoteName(RoundToInt(display->LastNoteNumber()));
      EXPECT_EQ(note, r.shown.name);
      if (note != lastNote) ++notes;
      lastNote = note;
    } else {
      EXPECT_EQ(display->LastFrequency(), before);
    }
    EXPECT_EQ(Hundredths(display->LastFrequency()), Hundredths(lastShown));

    noPeak += r.shown.showing == Showing::kNoPeak ? 1 : 0;
    gated += r.hasReading && !r.accepted ? 1 : 0;
    onTrigger += r.hasReading && r.meterLevel == trigger ? 1 : 0;
    settling += r.shown.showing == Showing::kSettling ? 1 : 0;
    atTop += r.meter == reading_path::kMeterHighest ? 1 : 0;
  }
  // The sound took every way through the path.
  EXPECT_GT(exact, 20);
  EXPECT_GT(noPeak, 0);
  EXPECT_GT(gated, 0);
  EXPECT_GT(settling, 0);
  EXPECT_GT(atTop, 0);
  EXPECT_GE(notes, 5);
  if (onTheEdge) {
    EXPECT_GT(onTrigger, 2);
  }

  ASSERT_TRUE(program.Close());
  EXPECT_TRUE(program.WaitForExit().has_value());
}

INSTANTIATE_TEST_SUITE_P(Triggers, CompanionAgreement, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "OnTheReadings" : "AtItsDefault";
                         });

}  // namespace
