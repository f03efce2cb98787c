// The real `tonewise` binary, headless, driven by host scripts the way a user or another
// program drives it; what it shows is read from its screenshots, what it keeps from its
// registry file, and its end from its exit code.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "event_wait.h"
#include "folder_watch.h"
#include "private_home.h"
#include "test_wave.h"
#include "tuner_screen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using screen::TunerReading;
using test_support::Clock;
using test_support::ProcessEnd;
using tw_e2e::FolderWatch;

// Taps on the 240 x 320 screen: the rightmost header button (Quit, or the About box's
// OK), the shell's ok in the title bar, and the menu bar's left button (Done).
const std::string kTapHeaderButton = "tap 228 38";
const std::string kTapShellOk = "tap 226 13";
const std::string kTapMenuBarLeft = "tap 20 307";
// A tone in hiss: it moves the meter (level about 33, a meter value near 13) but stays
// under the default trigger of 30.
constexpr int kQuietAmplitude = 40;
constexpr int kQuietNoise = 60;
// Script steps that wait for the header's status text (control 1003): measuring, or at
// rest after the input could not be opened.
const std::string kUntilMeasuring = "until 60000 item 1003 On\n";
const std::string kUntilStandby = "until 60000 item 1003 Standby\n";
// The failure guard of the test's own waits: far longer than any of them takes, even on
// a loaded machine.
constexpr std::chrono::seconds kLimit{60};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TunerBinary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(Reader().Load()); }
  static screen::TunerScreenReader& Reader() {
    static screen::TunerScreenReader reader;
    return reader;
  }

  void SetUp() override {
    home = std::make_unique<test_support::PrivateHome>("tw-e2e");
    ASSERT_TRUE(home->Valid());
    fs::create_directories(home->Root() / "shots");
  }
  void TearDown() override {
    for (pid_t pid : started) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (HasFailure()) home->Keep();
    home.reset();
  }

  // The binary with a private home, no display, the given input and host script.
  pid_t Launch(const std::string& program, const std::vector<std::string>& args,
               const std::string& audio, const std::string& script,
               const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const char* eq = std::strchr(*e, '=');
      if (eq != nullptr) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    env.erase("DISPLAY");
    env.erase("WAYLAND_DISPLAY");
    env.erase("TONEWISE_SCRIPT");
    for (const auto& [name, value] : home->Variables()) env[name] = value;
    env["TONEWISE_SCREEN"] = "headless";
    env["TONEWISE_AUDIO"] = audio;
    if (!script.empty()) {
      const fs::path path = home->Root() / ("script-" + std::to_string(started.size()) + ".txt");
      std::ofstream(path) << script;
      env["TONEWISE_SCRIPT"] = path.string();
    }
    for (const auto& [name, value] : extra) env[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
      return -1;
    started.push_back(pid);
    return pid;
  }
  pid_t LaunchTuner(const std::string& audio, const std::string& script,
                    const std::vector<std::string>& args = {},
                    const std::map<std::string, std::string>& extra = {}) {
    return Launch(TONEWISE_BINARY, args, audio, script, extra);
  }

  // The exit code, or nullopt when the program had not ended within the limit (it is
  // then killed at the test's end).
  std::optional<int> WaitForExit(pid_t pid, int limitMs = 120000) {
    ProcessEnd end(pid);
    const std::optional<int> status = end.Wait(Clock::now() + std::chrono::milliseconds(limitMs));
    if (!status) return std::nullopt;
    std::erase(started, pid);
    if (WIFEXITED(*status)) return WEXITSTATUS(*status);
    return 128 + WTERMSIG(*status);
  }
  // Waits until the picture `name` is there, or the program `pid` has ended without it.
  bool WaitForShot(FolderWatch& watch, const std::string& name, pid_t pid) {
    const ProcessEnd end(pid);
    return watch.WaitUntil([&] { return fs::exists(Shot(name)); }, Clock::now() + kLimit, end.Fd());
  }
  // The folder the pictures go to, watched from before the program that takes them starts.
  std::unique_ptr<FolderWatch> WatchShots() {
    auto watch = std::make_unique<FolderWatch>((home->Root() / "shots").string());
    EXPECT_TRUE(watch->Valid());
    return watch;
  }

  fs::path Shot(const std::string& name) const { return home->Root() / "shots" / (name + ".png"); }
  std::string ShotCommand(const std::string& name) const {
    return "shot " + Shot(name).string() + "\n";
  }
  TunerReading Read(const std::string& name) const {
    screen::Image image;
    std::string error;
    EXPECT_TRUE(screen::LoadPng(Shot(name).string(), image, error)) << error;
    return Reader().Read(image);
  }

  // Runs the tuner until its screen shows what `enough` asks of the pictures so far: after
  // `prefix`, the script takes a picture each time the screen changes (or once a second
  // while it stays as it is) and then waits for this test to have read it; once `enough` holds, the
  // test closes the tuner as the desktop's close would (SIGTERM). The pictures are read as the
  // tuner writes them (each appears whole under its name). Returns what was read, in order; the
  // exit code in `exit`.
  std::vector<TunerReading> WatchUntil(
      const std::string& audio, const std::string& prefix,
      const std::function<bool(const std::vector<TunerReading>&)>& enough,
      std::optional<int>& exit) {
    constexpr int kPictures = 400;  // far more than any case needs: each is a change of screen
    std::string script = prefix;
    for (int i = 0; i < kPictures; ++i) {
      script += "until 1000 changed\n" + ShotCommand("watch-" + std::to_string(i)) +
                "until 60000 file " + (home->Root() / ("read-" + std::to_string(i))).string() +
                "\n";
    }
    script += "close\n";
    std::vector<TunerReading> seen;
    const auto watch = WatchShots();
    if (!watch->Valid()) return seen;
    const pid_t pid = LaunchTuner(audio, script);
    if (pid <= 0) return seen;
    ProcessEnd end(pid);
    const auto deadline = Clock::now() + 2 * kLimit;
    for (int i = 0; i < kPictures && Clock::now() < deadline; ++i) {
      const fs::path shot = Shot("watch-" + std::to_string(i));
      if (!watch->WaitUntil([&] { return fs::exists(shot); }, deadline, end.Fd())) {
        // Ended without it: the tuner did not get as far as the test wanted.
        if (end.Wait(Clock::now())) {
          std::erase(started, pid);
          exit = std::nullopt;
          return seen;
        }
        break;
      }
      seen.push_back(Read("watch-" + std::to_string(i)));
      if (enough(seen)) {
        kill(pid, SIGTERM);
        break;
      }
      std::ofstream(home->Root() / ("read-" + std::to_string(i))) << "read\n";
    }
    exit = WaitForExit(pid);
    return seen;
  }

  // "Trigger" as the registry file holds it: its type word and value, from the text.
  std::string StoredTrigger() const {
    const std::string text = ReadFile(home->Settings() / "user.reg");
    const std::size_t at = text.find("\"Trigger\"=");
    if (at == std::string::npos) return "";
    const std::size_t end = text.find('\n', at);
    return text.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10);
  }
  void StoreTrigger(const std::string& value) const {
    fs::create_directories(home->Settings());
    std::ofstream(home->Settings() / "user.reg")
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\n"
        << "\"Trigger\"=" << value << "\n";
  }
  bool RegisteredForWakeup() const {
    return ReadFile(home->Settings() / "wakeup").find("tonewise") != std::string::npos;
  }

  std::unique_ptr<test_support::PrivateHome> home;
  std::vector<pid_t> started;
};

std::string Dword(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "dword:%08x", value);
  return text;
}

TEST_F(TunerBinary, StartsMeasuringAndShowsAVibratoAAsA4) {
  ASSERT_TRUE(test_wave::WriteTone(home->Root() / "a440.wav", 20, 440.0, 4.0, 100));
  std::string script;
  for (int i = 0; i < 40; ++i)
    script += "wait 50\n" + ShotCommand("start-" + std::to_string(100 + i));
  script += kUntilMeasuring;
  // Measuring, the display settles on the tone: A4, its needle at the middle.
  std::optional<int> exit;
  const std::vector<TunerReading> watched = WatchUntil(
      "file:" + (home->Root() / "a440.wav").string(), script,
      [](const std::vector<TunerReading>& seen) {
        const TunerReading& r = seen.back();
        return r.noteShown && r.letter == 'A' && r.octave == 4 && r.needleShown &&
               std::abs(r.needle) <= 1;
      },
      exit);
  EXPECT_EQ(exit, 0);
  ASSERT_FALSE(watched.empty());

  // The header's texts come in their order, ending in "On"; a fast start may skip past
  // the first ones between two pictures.
  const std::vector<std::string> order{"Welcome", "Input...", "On"};
  std::size_t reached = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string title = Read("start-" + std::to_string(100 + i)).title;
    if (title.empty()) continue;  // the frame before the screen is up
    std::size_t at = 0;
    while (at < order.size() && order[at] != title) ++at;
    ASSERT_LT(at, order.size()) << "unexpected header text \"" << title << "\"";
    EXPECT_GE(at, reached) << title << " after " << order[reached];
    reached = at;
  }
  const TunerReading& r = watched.back();
  EXPECT_EQ(r.title, "On");
  EXPECT_TRUE(r.tunerScreen);
  EXPECT_TRUE(r.offShown);
  EXPECT_FALSE(r.onShown);
  ASSERT_TRUE(r.noteShown);
  EXPECT_EQ(r.letter, 'A');
  EXPECT_FALSE(r.sharp);
  EXPECT_EQ(r.octave, 4);
  ASSERT_TRUE(r.referenceShown);
  EXPECT_DOUBLE_EQ(r.reference, 440.00);
  ASSERT_TRUE(r.frequencyShown);
  EXPECT_NEAR(r.frequency, 440.0, 1.2);  // within the vibrato's 4 cents
  ASSERT_TRUE(r.needleShown);
  EXPECT_LE(std::abs(r.needle), 1);
  EXPECT_GT(r.level, 0);

  // The first start wrote the default trigger, and left nothing registered for wake-up.
  EXPECT_EQ(StoredTrigger(), Dword(30));
  EXPECT_FALSE(RegisteredForWakeup());
}

TEST_F(TunerBinary, QuietInputMovesOnlyTheMeterUntilTheTriggerIsDraggedDown) {
  ASSERT_TRUE(test_wave::WriteTone(home->Root() / "quiet.wav", 20, 440.0, 4.0, kQuietAmplitude,
                                   kQuietNoise));
  const std::string audio = "file:" + (home->Root() / "quiet.wav").string();
  // Measuring until the meter has stood above 0 in forty pictures (each reading changes the
  // screen a few times, so a dozen readings or more): none of them shows a note.
  constexpr int kReadings = 40;
  std::optional<int> exit;
  const std::vector<TunerReading> watched = WatchUntil(
      audio, kUntilMeasuring,
      [](const std::vector<TunerReading>& seen) {
        return std::count_if(seen.begin(), seen.end(),
                             [](const TunerReading& r) { return r.level > 0; }) >= kReadings;
      },
      exit);
  EXPECT_EQ(exit, 0);
  ASSERT_GE(std::count_if(watched.begin(), watched.end(),
                          [](const TunerReading& r) { return r.level > 0; }),
            kReadings);
  for (const TunerReading& r : watched) {
    EXPECT_FALSE(r.noteShown);
    EXPECT_FALSE(r.frequencyShown);
  }
  const TunerReading& quiet = watched.back();
  ASSERT_TRUE(quiet.tunerScreen);
  EXPECT_EQ(quiet.title, "On");
  EXPECT_EQ(quiet.trigger, 30);
  ASSERT_GT(quiet.sliderRow, 0);

  // The stylus takes the slider to its left end: now the same input passes the gate.
  const int y = quiet.sliderRow;
  const std::string drag = "drag " + std::to_string(quiet.sliderRight - 20) + " " +
                           std::to_string(y) + " 0 " + std::to_string(y) + "\n";
  for (int i = 0; fs::exists(Shot("watch-" + std::to_string(i))); ++i) {
    fs::remove(Shot("watch-" + std::to_string(i)));
    fs::remove(home->Root() / ("read-" + std::to_string(i)));
  }
  const std::vector<TunerReading> opened = WatchUntil(
      audio, kUntilMeasuring + drag,
      [](const std::vector<TunerReading>& seen) { return seen.back().noteShown; }, exit);
  EXPECT_EQ(exit, 0);
  ASSERT_FALSE(opened.empty());
  const TunerReading& open = opened.back();
  EXPECT_EQ(open.trigger, 0);
  ASSERT_TRUE(open.noteShown);
  EXPECT_EQ(open.letter, 'A');
  EXPECT_EQ(open.octave, 4);
  EXPECT_EQ(StoredTrigger(), Dword(0));
}

TEST_F(TunerBinary, StoredTriggerIsShownClampedAndWrittenBack) {
  struct Case {
    const char* stored;  // as the registry file holds it; "" for none
    int shown;
    int written;
  };
  const Case cases[] = {
      {"", 30, 30},
      {"dword:00000046", 70, 70},
      {"dword:000000fa", 100, 100},
      {"\"250\"", 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::remove_all(home->Config());
    if (c.stored[0] != 0) StoreTrigger(c.stored);
    const pid_t pid = LaunchTuner("none", kUntilStandby + ShotCommand("trigger") + "close\n");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_EQ(Read("trigger").trigger, c.shown);
    EXPECT_EQ(StoredTrigger(), Dword(c.written));
  }
}

TEST_F(TunerBinary, HelpKeyStartsOneViewerPerPress) {
  const fs::path log = home->Root() / "help.log";
  const fs::path viewer = home->Root() / "viewer.sh";
  std::ofstream(viewer) << "#!/bin/sh\necho \"$1\" >> " << log.string() << "\n";
  fs::permissions(viewer, fs::perms::owner_all);
  FolderWatch watch(home->Root().string());  // each viewer's line arrives with its close
  ASSERT_TRUE(watch.Valid());
  const pid_t pid = LaunchTuner("none", "key f1\nkey f1\nclose\n", {},
                                {{"TONEWISE_HELP_VIEWER", viewer.string()}});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitForExit(pid), 0);
  // The viewers run on their own and may still be writing after the tuner has gone.
  std::vector<std::string> lines;
  watch.WaitUntil(
      [&] {
        lines.clear();
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines.size() >= 2;
      },
      Clock::now() + kLimit);
  ASSERT_EQ(lines.size(), 2u);
  // The viewer is handed the help as an HTML document, by name and by content, in the
  // session's private folder.
  std::ifstream original(fs::path(TONEWISE_BINARY).parent_path() / "BrightmoorTonewise.htc");
  const std::string help{std::istreambuf_iterator<char>(original), {}};
  ASSERT_FALSE(help.empty());
  for (const std::string& line : lines) {
    EXPECT_EQ(fs::path(line), home->Root() / "run/tonewise/help/BrightmoorTonewise.html");
    std::ifstream document(line);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(document), {}), help) << line;
  }
}

TEST_F(TunerBinary, SecondStartExitsAndTheWakeUpEventSwitchesTheRunningTunerOff) {
  // Switched off, the On button (1001) is offered again.
  const std::string script = kUntilMeasuring + ShotCommand("running") +
                             "until 120000 item 1001 On\n" + ShotCommand("woken") + "close\n";
  const auto shots = WatchShots();
  const pid_t first = LaunchTuner("tone:440", script);
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForShot(*shots, "running", first));
  EXPECT_TRUE(RegisteredForWakeup());

  // A second start finds the first, brings it to the front and ends at once.
  const pid_t second = LaunchTuner("none", "");
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second), 0);

  // The host's wake-up event starts the registered tuner with its token, which switches
  // the running one off and ends.
  const pid_t event = Launch(TONEWISE_HOST_BINARY, {"wakeup"}, "none", "");
  ASSERT_GT(event, 0);
  EXPECT_EQ(WaitForExit(event), 0);

  EXPECT_EQ(WaitForExit(first), 0);
  EXPECT_EQ(Read("running").title, "On");
  EXPECT_TRUE(Read("running").offShown);
  const TunerReading woken = Read("woken");
  EXPECT_TRUE(woken.onShown);
  EXPECT_FALSE(woken.offShown);
  EXPECT_EQ(woken.level, 0);
  EXPECT_FALSE(RegisteredForWakeup());
}

// The wake-up start sends Off to whatever screen is in front. The About box ignores it: the
// tuner stays switched on and measures again once the box is closed.
TEST_F(TunerBinary, WakeUpWhileAboutIsOpenLeavesTheTunerSwitchedOn) {
  const fs::path woken = home->Root() / "woken";
  const std::string script = kUntilMeasuring + "key ctrl+a\n" +
                             "until 60000 item 1012 About Tonewise\n" + ShotCommand("about") +
                             "until 120000 file " + woken.string() + "\n" +
                             "until 60000 item 1012 About Tonewise\n" + kTapHeaderButton + "\n" +
                             kUntilMeasuring + ShotCommand("resumed") + "close\n";
  const auto shots = WatchShots();
  const pid_t tuner = LaunchTuner("tone:440", script);
  ASSERT_GT(tuner, 0);
  ASSERT_TRUE(WaitForShot(*shots, "about", tuner));
  ASSERT_TRUE(RegisteredForWakeup());  // so the event below does start a tuner

  // The wake-up start itself, as `tonewise-host wakeup` makes it (which does not wait for
  // the programs it starts): it ends only once the running tuner has handled its Off.
  const pid_t wakeup = LaunchTuner("none", "", {"AppRunAfterWakeup"});
  ASSERT_GT(wakeup, 0);
  EXPECT_EQ(WaitForExit(wakeup), 0);
  std::ofstream(woken) << "done\n";

  EXPECT_EQ(WaitForExit(tuner), 0);
  const TunerReading resumed = Read("resumed");
  EXPECT_EQ(resumed.title, "On");
  EXPECT_TRUE(resumed.offShown);
  EXPECT_FALSE(resumed.onShown);
}

}  // namespace
