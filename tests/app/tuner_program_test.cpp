// The whole tuner, run headless in this process on the stepped clock: the reading path,
// the trigger and its persistence, the About box and Options page, the ways to quit,
// pausing on deactivation and the ten-minute switch-off. What only the real binary shows
// (measuring a recording, help beside the program, the second start and the wake-up) is
// in tests/e2e.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/tuner_app.h"
#include "capture/capture_engine.h"
#include "display/tuner_display.h"
#include "host/notify.h"
#include "host/peers.h"
#include "host/test_hooks.h"
#include "platform/controls.h"
#include "platform/notify.h"
#include "platform/registry.h"
#include "platform/windows.h"
#include "private_home.h"
#include "test_wave.h"

namespace {

namespace fs = std::filesystem;
using platform::test::Program;

constexpr int kTop = 26;  // the frame starts below the title bar
constexpr int kWidth = 240;

std::string Text(HWND window) {
  char buffer[256] = {};
  GetWindowText(window, buffer, sizeof buffer);
  return buffer;
}

class Tuner : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::make_unique<test_support::PrivateHome>("tw-app");
    ASSERT_TRUE(home->Valid());
    home->Use();
    setenv("TONEWISE_SCREEN", "headless", 1);
    setenv("TONEWISE_AUDIO", "none", 1);
    unsetenv("TONEWISE_SCREEN_SIZE");
  }
  void TearDown() override {
    program.reset();
    home.reset();
  }

  void Start(bool manualTime = true) {
    program = std::make_unique<Program>();
    Program::Options options;
    options.manualTime = manualTime;
    ASSERT_TRUE(program->Start(&TunerMain, options));
    // With no input device the capture run gives up after its opening attempts, which
    // take host time: let it, so the screen is switched on with no capture thread left.
    if (manualTime) {
      ASSERT_TRUE(program->AdvanceClock(3000));
    }
  }

  HWND Frame() const { return FindWindow(u"TwMainWnd", u"Tonewise"); }
  // The frame's child screen holding control `id`.
  HWND ScreenWith(int id) const {
    for (HWND child = GetWindow(Frame(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (GetDlgItem(child, id) != nullptr && IsWindowVisible(child)) return child;
    }
    return nullptr;
  }
  HWND Screen() const { return ScreenWith(1005); }
  HWND Item(int id) const { return GetDlgItem(Screen(), id); }
  std::string Status() const { return Text(Item(1003)); }
  bool ShowsOff() const { return IsWindowVisible(Item(1002)) && !IsWindowVisible(Item(1001)); }
  bool ShowsOn() const { return IsWindowVisible(Item(1001)) && !IsWindowVisible(Item(1002)); }
  int Meter() const { return static_cast<int>(SendMessage(Item(1016), PBM_GETPOS, 0, 0)); }
  int Slider() const { return static_cast<int>(SendMessage(Item(1017), TBM_GETPOS, 0, 0)); }
  TunerDisplay* Display() const {
    return dynamic_cast<TunerDisplay*>(Window::FromHandle(Item(1005)));
  }

  // The registry's "Trigger" as the program left it: type and value.
  bool StoredTrigger(DWORD& type, DWORD& value) const {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, KEY_ALL_ACCESS, &key) != 0) return false;
    DWORD size = sizeof value;
    LONG result =
        RegQueryValueEx(key, u"Trigger", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == 0;
  }
  void StoreTrigger(DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, &disposition),
              0);
    ASSERT_EQ(RegSetValueEx(key, u"Trigger", 0, type, static_cast<const BYTE*>(data), size), 0);
    RegCloseKey(key);
  }

  // Lets program time pass until the header shows `expected` (at most ten seconds of it
  // on the stepped clock). Texts that come before the capture thread waits on the clock
  // ("Input...") are there once the program has settled: time is not moved past them.
  std::string WaitForStatus(const std::string& expected, bool advanceClock = true) {
    if (!advanceClock) {
      EXPECT_TRUE(program->Settle());
    } else {
      program->WaitUntil([&] { return Status() == expected; }, kStatusLimitMs);
    }
    return Status();
  }
  static constexpr int kStatusLimitMs = 10000;

  void QuitAndExpectCleanExit() {
    ASSERT_TRUE(program->Key("ctrl+q"));
    auto code = program->WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
  }

  std::unique_ptr<test_support::PrivateHome> home;
  std::unique_ptr<Program> program;
};

TEST_F(Tuner, TriggerIsReadClampedAndWrittenBack) {
  struct Case {
    const char* what;
    DWORD type;  // 0: nothing stored
    std::vector<BYTE> data;
    int shown;
  } cases[] = {
      {"first start", 0, {}, 30},
      {"a stored 250", REG_DWORD, {250, 0, 0, 0}, 100},
      {"a stored 64", REG_DWORD, {64, 0, 0, 0}, 64},
      {"text", REG_SZ, {'5', 0, 0, 0}, 30},
      {"bytes", REG_BINARY, {7, 0}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.type != 0) StoreTrigger(c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    Start();
    EXPECT_EQ(Slider(), c.shown);
    QuitAndExpectCleanExit();
    DWORD type = 0, value = 0;
    ASSERT_TRUE(StoredTrigger(type, value));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, static_cast<DWORD>(c.shown));
  }
}

// Readings are posted straight to the screen, as the capture thread posts them; with no
// input device the engine's own run ends at once, leaving the screen switched on.
class Readings : public Tuner {
 protected:
  void SetUp() override {
    Tuner::SetUp();
    Start();
    ASSERT_EQ(WaitForStatus("Standby"), "Standby");
    ASSERT_TRUE(ShowsOff());
  }
  // Whether the reading reached the display (its input indicator lights on every reading).
  bool Post(WPARAM millihertz, LPARAM level) {
    EXPECT_TRUE(program->AdvanceClock(1000));  // the indicator goes dark again
    EXPECT_EQ(Display()->IndicatorState(), 0);
    PostMessage(Screen(), WM_CAPTURE_READING, millihertz, level);
    EXPECT_TRUE(program->Settle());
    return Display()->IndicatorState() != 0;
  }
};

TEST_F(Readings, MeterEasesTowardEachLevelEvenBelowTheTrigger) {
  SendMessage(Item(1016), PBM_SETPOS, 100, 0);
  for (int expected : {50, 25, 12, 6}) {
    EXPECT_FALSE(Post(440000, 0));
    EXPECT_EQ(Meter(), expected);
  }
  EXPECT_FALSE(Post(440000, 50));
  EXPECT_EQ(Meter(), (30 + 6) / 2);
}

TEST_F(Readings, ReadingsAreDroppedOnceSwitchedOff) {
  ASSERT_TRUE(program->Command(1002));
  EXPECT_TRUE(ShowsOn());
  EXPECT_FALSE(Post(440000, 90));
  EXPECT_EQ(Meter(), 0);
}

// A reading's millihertz can end in the same 16 bits as a command of the screen; it is
// still a reading: it reaches the display, and the screen stays on and running.
TEST_F(Readings, AReadingThatLooksLikeACommandIsStillAReading) {
  const struct {
    WORD command;
    WPARAM millihertz;                       // in the band, low 16 bits = the command
  } cases[] = {{1002, 6 * 65536 + 1002},     // Off: 394.218 Hz
               {1, 4 * 65536 + 1},           // OK: 262.145 Hz
               {2, 5 * 65536 + 2},           // Cancel: 327.682 Hz
               {57665, 4 * 65536 + 57665}};  // Quit: 319.809 Hz
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_EQ(LOWORD(c.millihertz), c.command);
    // Twice, so the tracker (which averages each reading with the one before) passes it on.
    for (int i = 0; i < 2; ++i) PostMessage(Screen(), WM_CAPTURE_READING, c.millihertz, 90);
    ASSERT_TRUE(program->Settle());
    EXPECT_DOUBLE_EQ(Display()->LastFrequency(), static_cast<double>(c.millihertz) * 0.001);
    EXPECT_TRUE(ShowsOff());
    EXPECT_NE(Screen(), nullptr);
    EXPECT_TRUE(program->Running());
  }
}

TEST_F(Readings, SwitchesOffTenMinutesAfterSwitchOn) {
  // Readings keep coming; the clock alone decides.
  ASSERT_TRUE(program->AdvanceClock(8 * 60 * 1000));
  EXPECT_TRUE(Post(440000, 90));
  EXPECT_TRUE(ShowsOff());
  ASSERT_TRUE(program->AdvanceClock(2 * 60 * 1000));
  EXPECT_TRUE(ShowsOn());
  EXPECT_EQ(Meter(), 0);
}

// On (1001) while already measuring starts everything afresh: the display sweeps again,
// the tracker's run of octave corrections starts over (its history is kept), capture opens
// the input anew and the ten minutes count from this second switch-on.
TEST_F(Readings, OnWhileMeasuringRestartsSweepTrackerCaptureAndTimer) {
  ASSERT_TRUE(program->AdvanceClock(8 * 60 * 1000));
  auto reading = [&](WPARAM millihertz) {
    PostMessage(Screen(), WM_CAPTURE_READING, millihertz, 90);
    ASSERT_TRUE(program->Settle());
  };
  // 220 Hz, then four readings an octave up: each is folded back onto 220.
  reading(220000);
  reading(220000);
  for (int i = 0; i < 4; ++i) reading(440000);
  ASSERT_DOUBLE_EQ(Display()->LastFrequency(), 220.0);
  ASSERT_NE(Display()->Mode(), DisplayMode::Sweep);
  ASSERT_EQ(Status(), "Standby");  // the first capture run has given up on the input

  ASSERT_TRUE(program->Command(1001));
  EXPECT_EQ(Display()->Mode(), DisplayMode::Sweep);
  EXPECT_EQ(WaitForStatus("Input...", false), "Input...");
  EXPECT_TRUE(ShowsOff());

  // A fifth octave-up reading in a row would be taken as a change of register; after the
  // restart it is the first of a new run and is folded back again. Kept history is what
  // it is compared with: a cleared tracker would pass 440 on at the second.
  for (int i = 0; i < 2; ++i) {
    reading(440000);
    EXPECT_DOUBLE_EQ(Display()->LastFrequency(), 220.0) << i;
  }

  // Past ten minutes from the first switch-on, still measuring; off ten from the second.
  ASSERT_TRUE(program->AdvanceClock(10 * 60 * 1000 - 1000));
  EXPECT_TRUE(ShowsOff());
  ASSERT_TRUE(program->AdvanceClock(2000));
  EXPECT_TRUE(ShowsOn());
}

// The capture thread names its status by string number; a number with no string behind it
// empties the text rather than leaving the previous one standing.
TEST_F(Readings, StatusTextIsTheNumberedStringOrNothing) {
  const struct {
    WPARAM id;
    const char* shown;
  } cases[] = {{101, "Input..."}, {105, ""},        {103, "On"}, {0, ""},    {104, "Standby"},
               {100, ""},         {51, "Tonewise"}, {40019, ""}, {65535, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    PostMessage(Screen(), WM_CAPTURE_STATUS, c.id, 0);
    ASSERT_TRUE(program->Settle());
    EXPECT_EQ(Status(), c.shown);
    EXPECT_TRUE(ShowsOff());  // a status never switches measuring off
  }
}

// A plain file where the settings folder belongs: the key can be neither opened nor
// created. The tuner still runs on the default trigger, quits cleanly, and leaves the file
// as it found it.
TEST_F(Tuner, RunsOnDefaultsWhenTheSettingsKeyCannotBeOpenedOrCreated) {
  const fs::path blocker = home->Settings();
  { std::ofstream(blocker) << "not a folder\n"; }
  ASSERT_TRUE(fs::is_regular_file(blocker));
  Start();
  ASSERT_EQ(WaitForStatus("Standby"), "Standby");
  EXPECT_TRUE(ShowsOff());
  EXPECT_EQ(Slider(), 30);
  DWORD type = 0, value = 0;
  EXPECT_FALSE(StoredTrigger(type, value));
  // Moving the trigger works on screen; writing it at exit goes nowhere.
  ASSERT_TRUE(program->Key("tab"));
  ASSERT_TRUE(program->Key("right"));
  ASSERT_TRUE(program->Key("right"));
  EXPECT_EQ(Slider(), 31);
  QuitAndExpectCleanExit();
  ASSERT_TRUE(fs::is_regular_file(blocker));
  std::ifstream in(blocker);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "not a folder\n");
  EXPECT_FALSE(StoredTrigger(type, value));
}

TEST_F(Tuner, AboutOpensOnCtrlAClosesFourWaysAndCaptureResumes) {
  Start();
  ASSERT_EQ(WaitForStatus("Standby"), "Standby");
  struct Way {
    const char* what;
    std::function<bool()> close;
  } ways[] = {
      {"its OK button", [&] { return program->Tap(kWidth - 3 - 9, kTop + 3 + 9); }},
      {"the shell's ok", [&] { return program->Tap(kWidth - 14, 13); }},
      {"the menu bar's Done", [&] { return program->Tap(20, 320 - 13); }},
      {"escape", [&] { return program->Key("escape"); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(program->Key("ctrl+a"));
    HWND about = ScreenWith(1012);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(Text(GetDlgItem(about, 1012)), "About Tonewise");
    EXPECT_EQ(Text(GetDlgItem(about, 1015)), "Tonewise");
    EXPECT_EQ(Text(GetDlgItem(about, 1016)), "Brightmoor");
    EXPECT_EQ(Text(GetDlgItem(about, 1011)), "Version 1.0 Build 2");
    EXPECT_FALSE(Text(GetDlgItem(about, 1017)).empty());
    ASSERT_TRUE(way.close());
    EXPECT_EQ(ScreenWith(1012), nullptr);
    ASSERT_NE(Screen(), nullptr);
    // Capture started again: a new run reports that it is opening the input.
    EXPECT_EQ(WaitForStatus("Input...", false), "Input...");
    EXPECT_TRUE(ShowsOff());
    ASSERT_TRUE(program->AdvanceClock(3000));
  }
  QuitAndExpectCleanExit();
}

// A wake-up start hands the running tuner's frame an Off. With About or Options in front
// that box gets it and ignores it: the box stays, and closing it resumes measuring.
TEST_F(Tuner, OffFromAWakeUpStartIsIgnoredByAnOpenAboutOrOptionsBox) {
  Start();
  ASSERT_EQ(WaitForStatus("Standby"), "Standby");
  struct Box {
    const char* what;
    int item;  // a control only that box has
    std::function<bool()> open;
  } boxes[] = {
      {"About", 1012, [&] { return program->Key("ctrl+a"); }},
      {"Options", 1007, [&] { return program->Command(40002); }},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.what);
    ASSERT_TRUE(box.open());
    ASSERT_NE(ScreenWith(box.item), nullptr);
    // What the wake-up instance sends to the frame (it waits for it; posting is the same
    // handling without the wait).
    ASSERT_TRUE(PostMessage(Frame(), WM_COMMAND, 1002, 0));
    ASSERT_TRUE(program->Settle());
    EXPECT_NE(ScreenWith(box.item), nullptr);
    ASSERT_TRUE(program->Tap(20, 320 - 13));  // Done
    EXPECT_EQ(ScreenWith(box.item), nullptr);
    EXPECT_EQ(WaitForStatus("Input...", false), "Input...");
    EXPECT_TRUE(ShowsOff());
    ASSERT_TRUE(program->AdvanceClock(3000));
  }
  // The same Off with the tuner screen in front does switch it off.
  ASSERT_TRUE(PostMessage(Frame(), WM_COMMAND, 1002, 0));
  ASSERT_TRUE(program->Settle());
  EXPECT_TRUE(ShowsOn());
  QuitAndExpectCleanExit();
}

TEST_F(Tuner, OptionsOpenOnlyOnTheirCommandAndCtrlDigitsDoNothing) {
  Start();
  ASSERT_EQ(WaitForStatus("Standby"), "Standby");
  for (const char* key : {"ctrl+1", "ctrl+2", "ctrl+3", "ctrl+4"}) {
    ASSERT_TRUE(program->Key(key));
    EXPECT_EQ(ScreenWith(1007), nullptr) << key;
    EXPECT_EQ(ScreenWith(1012), nullptr) << key;
    EXPECT_TRUE(ShowsOff()) << key;
    EXPECT_EQ(Status(), "Standby") << key;
  }
  ASSERT_TRUE(program->Command(40002));
  HWND options = ScreenWith(1007);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(SendMessage(GetDlgItem(options, 1007), CB_GETCOUNT, 0, 0), 0);
  ASSERT_TRUE(program->Tap(20, 320 - 13));  // Done
  EXPECT_EQ(ScreenWith(1007), nullptr);
  EXPECT_EQ(WaitForStatus("Input...", false), "Input...");
  ASSERT_TRUE(program->AdvanceClock(3000));
  QuitAndExpectCleanExit();
}

TEST_F(Tuner, EveryRoadOutQuitsCleanlyAndSavesTheDraggedTrigger) {
  struct Road {
    const char* what;
    std::function<bool(Program&)> take;
  } roads[] = {
      {"ctrl+q", [](Program& p) { return p.Key("ctrl+q"); }},
      {"the Quit button", [](Program& p) { return p.Tap(kWidth - 3 - 9, kTop + 3 + 9); }},
      {"closing the window", [](Program& p) { return p.Close(); }},
      {"the Quit command", [](Program& p) { return p.Command(57665); }},
      {"escape", [](Program& p) { return p.Key("escape"); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    TearDown();
    SetUp();
    Start();
    RECT slider{};
    ASSERT_TRUE(GetWindowRect(Item(1017), &slider));
    const int y = (slider.top + slider.bottom) / 2;
    ASSERT_TRUE(program->Drag(slider.left + 20, y, slider.right - 4, y));
    const int dragged = Slider();
    EXPECT_GT(dragged, 80);
    ASSERT_TRUE(road.take(*program));
    auto code = program->WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    DWORD type = 0, value = 0;
    ASSERT_TRUE(StoredTrigger(type, value));
    EXPECT_EQ(value, static_cast<DWORD>(dragged));
    // Nothing stays registered for the wake-up event.
    EXPECT_TRUE(platform::notify::WakeupRegistrations().empty());
  }
}

// From the keyboard alone: Tab goes round the screen's stops (Off, Quit, the trigger), the
// arrows step from Quit to the trigger past the status text, display and meter, which take
// no keys, and on the trigger Right and Left move it a step a key. The value sticks.
TEST_F(Tuner, TheTriggerIsReachedAndMovedFromTheKeyboard) {
  Start();
  ASSERT_EQ(WaitForStatus("Standby"), "Standby");
  ASSERT_EQ(Slider(), 30);
  ASSERT_EQ(GetFocus(), Item(1002));  // On was hidden when measuring began
  ASSERT_TRUE(program->Key("tab"));
  EXPECT_EQ(GetFocus(), Item(57665));
  ASSERT_TRUE(program->Key("right"));
  EXPECT_EQ(GetFocus(), Item(1017));
  EXPECT_EQ(Slider(), 30);
  for (int expected : {31, 32, 33}) {
    ASSERT_TRUE(program->Key("right"));
    EXPECT_EQ(Slider(), expected);
  }
  ASSERT_TRUE(program->Key("left"));
  EXPECT_EQ(Slider(), 32);
  // Round the tab stops and back: Off, Quit, then the trigger again.
  for (int expected : {1002, 57665, 1017}) {
    ASSERT_TRUE(program->Key("tab"));
    EXPECT_EQ(GetFocus(), Item(expected));
  }
  ASSERT_TRUE(program->Key("left"));
  EXPECT_EQ(Slider(), 31);
  // Left from Quit comes round the group to the trigger as well.
  ASSERT_TRUE(program->Key("shift+tab"));
  ASSERT_EQ(GetFocus(), Item(57665));
  ASSERT_TRUE(program->Key("left"));
  EXPECT_EQ(GetFocus(), Item(1017));
  EXPECT_EQ(Slider(), 31);
  QuitAndExpectCleanExit();
  DWORD type = 0, value = 0;
  ASSERT_TRUE(StoredTrigger(type, value));
  EXPECT_EQ(value, 31u);
}

TEST_F(Tuner, PausesWhileAnotherProgramIsInFront) {
  setenv("TONEWISE_AUDIO", "tone:440", 1);
  Start();
  ASSERT_EQ(WaitForStatus("On"), "On");
  program->FocusOut();
  EXPECT_EQ(WaitForStatus("Standby"), "Standby");
  EXPECT_TRUE(ShowsOff());  // still switched on, only paused
  program->FocusIn();
  EXPECT_EQ(WaitForStatus("On"), "On");
  QuitAndExpectCleanExit();
}

TEST_F(Tuner, LaysTheDisplayOutForTheScreenSize) {
  struct Case {
    const char* size;
    int width, height;
  } cases[] = {{"240x320", 226, 121}};  // the window system reads the size once a process
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TearDown();
    SetUp();
    setenv("TONEWISE_SCREEN_SIZE", c.size, 1);
    Start();
    RECT r{};
    ASSERT_TRUE(GetWindowRect(Item(1005), &r));
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
    QuitAndExpectCleanExit();
  }
}

// The window system takes the screen size once a process, so each size is laid out in a
// child of its own (a death test's re-run of this binary). The child prints what it found;
// the parent compares that line with the rule's values for the size.
class LayoutRun : public Tuner {
 public:
  void TestBody() override {}
  // "client W H | display L T W H | about build L web L logo R B T", from the headless
  // program at `size`.
  static void Report(const char* size) {
    LayoutRun run;
    run.SetUp();
    setenv("TONEWISE_SCREEN_SIZE", size, 1);
    run.Start();
    RECT screen{}, display{}, client{};
    GetWindowRect(run.Screen(), &screen);
    GetClientRect(run.Screen(), &client);
    GetWindowRect(run.Item(1005), &display);
    run.program->Key("ctrl+a");
    const HWND about = run.ScreenWith(1012);
    RECT box{}, build{}, web{}, logo{};
    GetWindowRect(about, &box);
    GetWindowRect(GetDlgItem(about, 1011), &build);
    GetWindowRect(GetDlgItem(about, 1017), &web);
    GetWindowRect(GetDlgItem(about, 1023), &logo);
    std::fprintf(
        stderr,
        "client %ld %ld | display %ld %ld %ld %ld | about build %ld web %ld logo %ld %ld %ld\n",
        static_cast<long>(client.right), static_cast<long>(client.bottom),
        static_cast<long>(display.left - screen.left), static_cast<long>(display.top - screen.top),
        static_cast<long>(display.right - display.left),
        static_cast<long>(display.bottom - display.top), static_cast<long>(build.left - box.left),
        static_cast<long>(web.left - box.left), static_cast<long>(logo.right - box.left),
        static_cast<long>(logo.bottom - box.top), static_cast<long>(logo.top - box.top));
    std::error_code ignored;  // the child leaves no home behind (exit runs no destructors)
    fs::remove_all(run.home->Root(), ignored);
    std::exit(0);
  }
};

TEST(TunerLayout, DisplayAndAboutBoxFollowTheScreenSize) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The screen's client is the screen less the title and menu bars (26 each). The display
  // sits at (7, 32), max(W, 200) - 14 wide (so wider than a narrow screen) and
  // max(H / 2, 160) - 39 high. The About box centres its version and web lines (212 wide)
  // in max(W, 240) and puts its logo (45 high) 10 from the right and bottom, but never
  // above 208, 10 below its text.
  const struct {
    const char* size;
    const char* expected;  // a pattern: "|" escaped
  } cases[] = {
      {"240x320",
       "client 240 268 \\| display 7 32 226 121 \\| about build 14 web 14 logo 230 258 213\n"},
      {"180x320",
       "client 180 268 \\| display 7 32 186 121 \\| about build 14 web 14 logo 170 258 213\n"},
      {"240x300",
       "client 240 248 \\| display 7 32 226 121 \\| about build 14 web 14 logo 230 253 208\n"},
      {"480x320",
       "client 480 268 \\| display 7 32 466 121 \\| about build 134 web 134 logo 470 258 213\n"},
      {"240x800",
       "client 240 748 \\| display 7 32 226 335 \\| about build 14 web 14 logo 230 738 693\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EXIT(LayoutRun::Report(c.size), testing::ExitedWithCode(0), c.expected);
  }
}

}  // namespace
