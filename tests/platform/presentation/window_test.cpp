// The real desktop window, on a display of its own (run through with-xvfb.sh; skipped
// where no display is set): it opens, shows the screen magnified through the plain window
// surface (no 3D stack), keeps a minimum size of one whole screen, centres the screen in a
// larger window, takes the stylus where the screen is shown, and a termination signal
// closes the program in order.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include "event_wait.h"
#include "folder_watch.h"
#include "png_reader.h"
#include "test_program.h"

extern char** environ;

namespace tw_test {
namespace {

namespace fs = std::filesystem;
using test_support::Clock;
using test_support::ProcessEnd;

constexpr auto kLimit = std::chrono::seconds(20);

bool OnPath(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// What a shell command prints on stdout.
std::string Output(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return text;
  std::array<char, 512> block{};
  while (std::fgets(block.data(), block.size(), pipe.get()) != nullptr) text += block.data();
  return text;
}

// Looks at the X screen again until `ready` holds or the limit passes. The X server tells no
// client when it has drawn (short of the Damage extension), so each look is a fresh picture
// taken by another program, which paces the looks by itself.
bool ScreenEventually(const std::function<bool()>& ready) {
  const auto limit = Clock::now() + kLimit;
  while (!ready()) {
    if (Clock::now() > limit) return false;
  }
  return true;
}

// A picture of the whole desktop (window "root") or of one window.
std::optional<platform::Surface> Picture(const fs::path& file, const std::string& window) {
  const std::string command = "import -window " + window + " '" + file.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return ReadPng(file.string());
}

long Count(const std::optional<platform::Surface>& picture, std::uint32_t colour) {
  if (!picture) return -1;
  long n = 0;
  for (std::uint32_t p : picture->pixels) n += p == colour ? 1 : 0;
  return n;
}

// The window demo under test, with the host's real main.
class WindowMode : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
      GTEST_SKIP() << "no display (run through with-xvfb.sh)";
    for (const char* tool : {"import", "xdotool"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    dir = fs::temp_directory_path() / ("tw_window_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }

  // Starts the demo at `zoom` with a script that taps `taps` times and then takes a shot:
  // once the shot is there, the window is up and the taps are handled.
  void Start(int zoom, int taps) {
    const fs::path ready = dir / "ready.png";
    {
      std::ofstream script(dir / "script.tws");
      for (int i = 0; i < taps; ++i) script << "tap 60 60\n";
      script << "shot " << ready.string() << "\n";
    }
    std::vector<std::string> env{"TONEWISE_SCRIPT=" + (dir / "script.tws").string(),
                                 "TONEWISE_ZOOM=" + std::to_string(zoom), "TONEWISE_SCREEN=window"};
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
    tw_e2e::FolderWatch watch(dir.string());
    ASSERT_TRUE(watch.Valid());
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    const ProcessEnd end(pid);
    ASSERT_TRUE(watch.WaitUntil([&] { return fs::exists(ready); }, Clock::now() + kLimit, end.Fd()))
        << "the program did not come up";
    window = Output("xdotool search --sync --pid " + std::to_string(pid) + " | head -n1");
    while (!window.empty() && (window.back() == '\n' || window.back() == '\r')) window.pop_back();
    ASSERT_FALSE(window.empty());
  }

  void Click(int x, int y) {
    const std::string click = "xdotool mousemove --window " + window + " " + std::to_string(x) +
                              " " + std::to_string(y) + " click 1 >/dev/null 2>&1";
    EXPECT_EQ(std::system(click.c_str()), 0);
  }

  // A termination signal ends the program in order, with the program's own exit code.
  void StopWithSignal() {
    ProcessEnd end(pid);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const std::optional<int> status = end.Wait(Clock::now() + kLimit);
    ASSERT_TRUE(status) << "the program did not end after SIGTERM";
    pid = 0;
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 9);  // closed, not cut short
  }

  fs::path dir;
  pid_t pid = 0;
  std::string window;
};

TEST_F(WindowMode, TheWindowShowsTheScreenAndASignalClosesItInOrder) {
  constexpr int kZoom = 2;
  Start(kZoom, 1);  // the tap turns the button red

  // The red button, every screen pixel a kZoom x kZoom block on the desktop.
  const long expected = (kButtonRect.right - kButtonRect.left) *
                        (kButtonRect.bottom - kButtonRect.top) * kZoom * kZoom;
  long seen = -1;
  ScreenEventually(
      [&] { return (seen = Count(Picture(dir / "desktop.png", "root"), kRed)) == expected; });
  EXPECT_EQ(seen, expected);

  // A click on the desktop window is a tap on the screen pixel under it.
  Click((kButtonRect.left + 10) * kZoom + 1, (kButtonRect.top + 10) * kZoom + 1);
  long blue = -1;
  ScreenEventually(
      [&] { return (blue = Count(Picture(dir / "desktop.png", "root"), kBlue)) == expected; });
  EXPECT_EQ(blue, expected);

  StopWithSignal();
}

TEST_F(WindowMode, ALargerWindowCentresTheScreenAndNoGraphicsStackIsLoaded) {
  constexpr int kZoom = 3;
  Start(kZoom, 0);  // the button is blue

  // Nothing of a 3D stack is mapped: the plain window surface needs none.
  {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    ASSERT_TRUE(maps.good());
    std::set<std::string> graphics;
    for (std::string line; std::getline(maps, line);) {
      const std::string file = line.substr(line.rfind(' ') + 1);
      for (const char* library : {"libGL", "libEGL", "libOpenGL", "libgallium", "mesa", "swrast",
                                  "_dri.so", "libLLVM", "libvulkan"}) {
        if (file.find(library) != std::string::npos) graphics.insert(file);
      }
    }
    EXPECT_TRUE(graphics.empty()) << graphics.size() << " mapped, first " << *graphics.begin();
  }

  // The desktop is told the smallest size that still shows the whole screen.
  if (OnPath("xprop")) {
    const std::string hints = Output("xprop -id " + window + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: 720 by 960"), std::string::npos) << hints;
  }

  // A live resize, as a user drags the window's corner: every size makes a new screen that
  // all windows draw again while the next size may already be on its way. Then two pixels
  // more each way than the minimum: the screen grows by a pixel (241 x 321), and the two
  // window pixels left over make a black border of one around it.
  for (const char* size : {"760 1000", "722 962", "790 1010", "723 963", "725 965"}) {
    ASSERT_EQ(std::system(("xdotool windowsize " + window + " " + size).c_str()), 0);
  }
  const int left = 1 + kButtonRect.left * kZoom;
  const int top = 1 + kButtonRect.top * kZoom;
  std::optional<platform::Surface> shot;
  const bool bordered = ScreenEventually([&] {
    shot = Picture(dir / "window.png", window);
    return shot && shot->width == 725 && shot->height == 965 && shot->At(0, 0) == 0 &&
           shot->At(724, 964) == 0;
  });
  EXPECT_TRUE(bordered);
  // Every window is drawn on the last screen: the child button too, not only its parent.
  const bool whole = ScreenEventually([&] {
    shot = Picture(dir / "window.png", window);
    return shot && shot->width == 725 && shot->At(left, top) == kBlue &&
           shot->At(left + 100, top + 60) == kBlue;
  });
  EXPECT_TRUE(whole) << "a window's repaint was lost in the resize";

  // Window pixel 300 is screen pixel 99, the button's last column; at no offset it would be
  // column 100, beside it. The button turns red, drawn one pixel in from each edge.
  const int x = 1 + (kButtonRect.right - 1) * kZoom + (kZoom - 1);
  ASSERT_EQ(x, 300);
  Click(x, top + 30);
  const bool turned = ScreenEventually([&] {
    shot = Picture(dir / "window.png", window);
    return shot && shot->width == 725 && shot->At(left, top) == kRed &&
           shot->At(left - 1, top) != kRed && shot->At(left, top - 1) != kRed &&
           shot->At(x, top + 30) == kRed && shot->At(x + 1, top + 30) != kRed;
  });
  EXPECT_TRUE(turned) << "the click did not reach the button, or it is not drawn centred";

  StopWithSignal();
}

}  // namespace
}  // namespace tw_test
