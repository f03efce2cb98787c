// The real desktop window, on a display of its own (run through with-xvfb.sh; skipped
// where no display is set): it opens, shows the screen magnified, takes the stylus, and a
// termination signal closes the program in order.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "png_reader.h"
#include "test_program.h"

extern char** environ;

namespace tw_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kZoom = 2;

bool OnPath(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// How many pixels of the desktop have exactly this colour.
long CountOnDesktop(const fs::path& file, std::uint32_t colour) {
  const std::string command = "import -window root '" + file.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return -1;
  const std::optional<platform::Surface> shot = ReadPng(file.string());
  if (!shot) return -1;
  long n = 0;
  for (std::uint32_t p : shot->pixels) n += p == colour ? 1 : 0;
  return n;
}

TEST(WindowMode, TheWindowShowsTheScreenAndASignalClosesItInOrder) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    GTEST_SKIP() << "no display (run through with-xvfb.sh)";
  if (!OnPath("import")) GTEST_SKIP() << "ImageMagick's import is not installed";

  const fs::path dir = fs::temp_directory_path() / ("tw_window_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path ready = dir / "ready.png";
  {
    std::ofstream script(dir / "script.tws");
    script << "tap 60 60\nshot " << ready.string() << "\n";
  }
  const std::string scriptVar = "TONEWISE_SCRIPT=" + (dir / "script.tws").string();
  const std::string zoomVar = "TONEWISE_ZOOM=" + std::to_string(kZoom);
  std::vector<std::string> env{scriptVar, zoomVar, "TONEWISE_SCREEN=window"};
  // The desktop libraries the video library loads (and unloads again) keep a few blocks
  // to the end, out of reach of any suppression; our own code's leaks are looked for by
  // the headless tests in this process.
  std::string asan = "ASAN_OPTIONS=detect_leaks=0";
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view v(*e);
    if (v.starts_with("ASAN_OPTIONS=")) {
      asan = std::string(v) + ":detect_leaks=0";
    } else if (!v.starts_with("TONEWISE_")) {
      env.emplace_back(v);
    }
  }
  env.push_back(asan);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = TW_WINDOW_DEMO;
  std::string exitArg = "9";
  char* argv[] = {program.data(), exitArg.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // The script's shot says the program is up and the tap has been handled.
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (!fs::exists(ready) && Clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(fs::exists(ready));

  // The red button, every screen pixel a kZoom x kZoom block on the desktop.
  const long expected = (kButtonRect.right - kButtonRect.left) *
                        (kButtonRect.bottom - kButtonRect.top) * kZoom * kZoom;
  long seen = -1;
  const auto drawn = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < drawn) {
    seen = CountOnDesktop(dir / "desktop.png", kRed);
    if (seen == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(seen, expected);

  // A click on the desktop window is a tap on the screen pixel under it.
  if (OnPath("xdotool")) {
    const int x = (kButtonRect.left + 10) * kZoom + 1;
    const int y = (kButtonRect.top + 10) * kZoom + 1;
    const std::string click = "xdotool mousemove --window $(xdotool search --sync --pid " +
                              std::to_string(pid) + " | head -n1) " + std::to_string(x) + " " +
                              std::to_string(y) + " click 1 >/dev/null 2>&1";
    EXPECT_EQ(std::system(click.c_str()), 0);
    long blue = -1;
    const auto clicked = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < clicked) {
      blue = CountOnDesktop(dir / "desktop.png", kBlue);
      if (blue == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(blue, expected);
  }

  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int status = 0;
  pid_t done = 0;
  const auto closed = Clock::now() + std::chrono::seconds(20);
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < closed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program did not end after SIGTERM";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 9);  // the program's own code: closed, not cut short
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tw_test
