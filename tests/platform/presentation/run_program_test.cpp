// The host's main, headless, in this process: the host script, signals and the frames
// handed to whoever watches the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/activity.h"
#include "host/run_program.h"
#include "host/windows.h"
#include "platform/windows.h"
#include "png_reader.h"
#include "test_program.h"

namespace tw_test {
namespace {

namespace fs = std::filesystem;

class RunProgramHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLog();
    dir_ = fs::temp_directory_path() /
           ("tw_run_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    setenv("TONEWISE_SCREEN", "headless", 1);
    unsetenv("TONEWISE_SCRIPT");
  }
  void TearDown() override {
    unsetenv("TONEWISE_SCREEN");
    unsetenv("TONEWISE_SCRIPT");
    platform::host::OnScreenChanged({});
    platform::windows::SetHostFocus(true);
    fs::remove_all(dir_);
  }

  std::string WriteScript(const std::string& text) {
    const std::string path = (dir_ / "script.tws").string();
    std::ofstream(path) << text;
    setenv("TONEWISE_SCRIPT", path.c_str(), 1);
    return path;
  }

  int Run(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("tonewise-test")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return platform::RunProgram(static_cast<int>(argv.size()) - 1, argv.data(), TestWinMain);
  }

  // Calls `act` from another thread once the program's window is shown. The program's
  // threads change the activity generation whenever they start or stop waiting, which
  // they do after showing a window, so the window is looked for again only then.
  static std::thread OnceShown(std::function<void()> act) {
    return std::thread([act = std::move(act)] {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      for (;;) {
        const std::uint64_t seen = platform::activity::Generation();
        if (platform::windows::AnyTopLevelVisible()) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            limit - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        platform::activity::WaitForChange(seen, left);
      }
      act();
    });
  }

  fs::path dir_;
};

TEST_F(RunProgramHeadless, TheScriptDrivesTheProgramToItsEnd) {
  const std::string shot = (dir_ / "after tap.png").string();
  WriteScript(
      "# tap the button, look, then leave\n"
      "tap 60 60\n"
      "shot " +
      shot +
      "\n"
      "key ctrl+q\n"
      "command 40008\n"
      "focus out\n"
      "focus in\n"
      "wait 20\n"
      "close\n"
      "tap 60 60\n");  // the program has gone by then
  EXPECT_EQ(Run({"5"}), 5);
  const ProgramLog log = Log();
  EXPECT_EQ(log.taps, 1);
  EXPECT_EQ(log.commands, (std::vector<WPARAM>{40008}));
  ASSERT_FALSE(log.keys.empty());
  EXPECT_EQ(log.keys.back().key, WPARAM('Q'));
  EXPECT_TRUE(log.keys.back().ctrl);
  // Shown, another program in front, back again (closing may add a last deactivation).
  ASSERT_GE(log.activations.size(), 3u);
  EXPECT_EQ(std::vector<int>(log.activations.begin(), log.activations.begin() + 3),
            (std::vector<int>{WA_ACTIVE, WA_INACTIVE, WA_ACTIVE}));

  const std::optional<platform::Surface> png = ReadPng(shot);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 240);
  EXPECT_EQ(png->height, 320);
  EXPECT_EQ(png->At(60, 60), kRed);
  EXPECT_EQ(png->At(150, 200), kWhite);
}

TEST_F(RunProgramHeadless, ABadLineStopsTheWholeScriptButNotTheProgram) {
  const std::string path = WriteScript("tap 60 60\nwait 10\n# fine so far\ntapp 1 2\nclose\n");
  ::testing::internal::CaptureStderr();
  // Closed once it has nothing left to do: a script that ran would have tapped by then.
  std::thread closer = OnceShown([] {
    EXPECT_TRUE(platform::activity::WaitUntilQuiet(std::chrono::seconds(30)));
    platform::windows::PostToForeground(WM_CLOSE, 0, 0);
  });
  const int code = Run({});
  closer.join();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, kDefaultExitCode);
  EXPECT_NE(err.find(path + ":4: unknown command \"tapp\""), std::string::npos) << err;
  EXPECT_EQ(Log().taps, 0);  // not even the lines before the bad one ran
}

// Each `until` goes on as soon as its condition holds; one that never holds is reported
// once its time is up, and the script goes on.
TEST_F(RunProgramHeadless, UntilWaitsForItsConditionAndReportsOneThatNeverCame) {
  const fs::path go = dir_ / "go now";
  const fs::path blinked = dir_ / "blinked.png";
  const std::string path = WriteScript("until 60000 file " + go.string() +
                                       "\n"
                                       "tap 60 60\n"
                                       "until 60000 item 100 red\n"
                                       "until 60000 changed\n"
                                       "shot " +
                                       blinked.string() +
                                       "\n"
                                       "until 200 item 100 green\n"
                                       "close\n");
  std::thread starter = OnceShown([&] { std::ofstream(go) << "go"; });
  ::testing::internal::CaptureStderr();
  const int code = Run({"blink"});
  starter.join();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, kDefaultExitCode);
  EXPECT_EQ(Log().taps, 1);
  // Only the last `until` ran out of time.
  EXPECT_EQ(err, path + ":6: still waiting after 200 ms; going on\n");
  EXPECT_TRUE(fs::exists(blinked));

  // Without the blink nothing changes the screen by itself.
  const std::string still = WriteScript("until 200 changed\nclose\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run({}), kDefaultExitCode);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            still + ":1: still waiting after 200 ms; going on\n");
}

TEST_F(RunProgramHeadless, ATerminationSignalClosesTheProgramInOrder) {
  std::thread signaller = OnceShown([] { kill(getpid(), SIGTERM); });
  const int code = Run({"12"});
  signaller.join();
  EXPECT_EQ(code, 12);  // the program's own exit code: it was closed, not killed
  // Afterwards the signal has its old meaning again.
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(RunProgramHeadless, WatchersSeeEachNewFrame) {
  std::atomic<int> frames{0};
  std::atomic<bool> sawRed{false};
  platform::host::OnScreenChanged([&](const platform::Surface& s) {
    ++frames;
    if (s.width == 240 && s.height == 320 && (s.At(60, 60) & 0xFFFFFF) == kRed) sawRed = true;
  });
  WriteScript("tap 60 60\nwait 300\nclose\n");
  EXPECT_EQ(Run({}), kDefaultExitCode);
  EXPECT_GE(frames.load(), 1);
  EXPECT_TRUE(sawRed.load());
}

}  // namespace
}  // namespace tw_test
