// Figures of the whole tuner:
//  1. the real binary headless on the built-in demo for 20 seconds: processor time as a
//     share of one core and peak resident memory (the child's own accounting);
//  2. the real binary's time from start to the first full paint of the tuner screen: the
//     host script takes screenshots back to back from the first window on, and the first
//     one showing the whole screen (display, header text, On or Off button) dates it;
//  3. the real binary in a window on a private virtual display (Xvfb, when installed) on the
//     demo for 20 seconds: processor share and peak resident memory as in 1, and which
//     3D-graphics libraries (if any) the process has mapped half-way through;
//  4. in-process, from a buffer's completion at the wave input to the display's change:
//     a scripted input completes one buffer at a time, each a tone a little higher than the
//     one before (the tracker averages neighbours, so a rising tone moves what it shows),
//     and the measured-frequency digits on the screen are watched.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tuner_app.h"
#include "host/test_hooks.h"
#include "host/wavein.h"
#include "host/windows.h"
#include "platform/wavein.h"
#include "platform/windows.h"
#include "private_home.h"
#include "tuner_screen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The binary measured: the one built beside, or another build's (to compare two).
const char* g_tuner = TONEWISE_BINARY;

// Headless, in a home of its own.
void UseHome(test_support::PrivateHome& home) {
  home.Use();
  setenv("TONEWISE_SCREEN", "headless", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

// Runs the tuner with `script` on the demo input; the child's processor seconds and peak
// resident kilobytes come back through its own accounting.
bool RunTuner(const fs::path& home, const std::string& script, double& cpuSeconds, long& peakKb,
              double& wallSeconds, std::chrono::system_clock::time_point& started) {
  const fs::path path = home / "script.txt";
  std::ofstream(path) << script;
  setenv("TONEWISE_SCRIPT", path.c_str(), 1);
  setenv("TONEWISE_AUDIO", "demo", 1);
  char* argv[] = {const_cast<char*>(g_tuner), nullptr};
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  started = std::chrono::system_clock::now();
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, g_tuner, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  unsetenv("TONEWISE_SCRIPT");
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  cpuSeconds = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
               seconds(before.ru_stime);
  peakKb = after.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ShareAndMemory(const fs::path& home, double seconds) {
  double cpu = 0, wall = 0;
  long peak = 0;
  std::chrono::system_clock::time_point started;
  const std::string script =
      "wait " + std::to_string(static_cast<int>(seconds * 1000)) + "\nclose\n";
  if (!RunTuner(home, script, cpu, peak, wall, started)) {
    std::printf("the tuner did not run cleanly\n");
    return;
  }
  std::printf("tonewise on the demo input, %.1f s:\n", wall);
  std::printf("  processor time %.3f s = %.2f %% of one core\n", cpu, 100 * cpu / wall);
  std::printf("  peak resident memory %.1f MB\n", peak / 1024.0);
}

void FirstFullPaint(const fs::path& home, int runs) {
  screen::TunerScreenReader reader;
  if (!reader.Load()) return;
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    fs::remove_all(home / "shots");
    fs::create_directories(home / "shots");
    std::string script;
    char name[64];
    for (int i = 0; i < 200; ++i) {
      std::snprintf(name, sizeof name, "shot-%03d.png", i);
      script += "shot " + (home / "shots" / name).string() + "\n";
    }
    script += "close\n";
    double cpu = 0, wall = 0;
    long peak = 0;
    std::chrono::system_clock::time_point started;
    if (!RunTuner(home, script, cpu, peak, wall, started)) continue;
    std::vector<fs::path> shots;
    for (const auto& e : fs::directory_iterator(home / "shots")) shots.push_back(e.path());
    std::sort(shots.begin(), shots.end());
    for (const fs::path& shot : shots) {
      screen::Image image;
      std::string error;
      if (!screen::LoadPng(shot.string(), image, error)) continue;
      const screen::TunerReading r = reader.Read(image);
      if (!r.tunerScreen || r.title.empty() || !(r.onShown || r.offShown) || r.trigger < 0)
        continue;
      struct stat info {};
      stat(shot.c_str(), &info);
      const auto written = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::seconds(info.st_mtim.tv_sec) +
              std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
      times.push_back(std::chrono::duration<double, std::milli>(written - started).count());
      break;
    }
  }
  if (times.empty()) {
    std::printf("start to first full paint: not seen\n");
    return;
  }
  std::sort(times.begin(), times.end());
  std::printf("start to first full paint, %zu starts: median %.1f ms, worst %.1f ms\n",
              times.size(), times[times.size() / 2], times.back());
}

// A private virtual display for as long as the object lives; display() is empty when
// Xvfb is missing or did not start.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // -displayfd 3 writes here
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb",       "-displayfd", "3",   "-screen", "0",
                          "480x640x24", "-nolisten",  "tcp", nullptr};
    const int started =
        posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (started != 0) {
      pid_ = 0;
      close(fds[0]);
      return;
    }
    // Xvfb writes its display number once it is ready, or ends.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// The 3D-graphics libraries among the files a process has mapped.
std::set<std::string> GraphicsLibraries(pid_t pid) {
  std::set<std::string> found;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string name = line.substr(slash + 1);
    for (const char* marker : {"libGL", "libEGL", "libOpenGL", "libGLX", "libgallium", "mesa",
                               "swrast", "_dri.so", "libLLVM", "libvulkan"}) {
      if (name.find(marker) != std::string::npos) found.insert(name);
    }
  }
  return found;
}

void WindowShareAndMemory(const fs::path& home, double seconds) {
  VirtualDisplay display;
  if (display.display().empty()) {
    std::printf("tonewise in a window: no virtual display (Xvfb missing or did not start)\n");
    return;
  }
  const fs::path path = home / "window-script.txt";
  std::ofstream(path) << "wait " << static_cast<int>(seconds * 1000) << "\nclose\n";
  setenv("TONEWISE_SCRIPT", path.c_str(), 1);
  setenv("TONEWISE_AUDIO", "demo", 1);
  setenv("TONEWISE_SCREEN", "window", 1);
  setenv("DISPLAY", display.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  char* argv[] = {const_cast<char*>(g_tuner), nullptr};
  const auto start = Clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, g_tuner, nullptr, nullptr, argv, environ) == 0;
  unsetenv("TONEWISE_SCRIPT");
  setenv("TONEWISE_SCREEN", "headless", 1);
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  if (!spawned) {
    std::printf("tonewise in a window: could not start it\n");
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 2));
  const std::set<std::string> graphics = GraphicsLibraries(pid);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);  // this child's own accounting, not the largest child's
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("tonewise in a window: did not run cleanly\n");
    return;
  }
  auto secondsOf = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  const double cpu = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
  std::printf("tonewise in a window on the demo input, %.1f s:\n", wall);
  std::printf("  processor time %.3f s = %.2f %% of one core\n", cpu, 100 * cpu / wall);
  std::printf("  peak resident memory %.1f MB\n", usage.ru_maxrss / 1024.0);
  std::ostringstream names;
  for (const std::string& name : graphics) names << " " << name;
  std::printf("  3D-graphics libraries mapped:%s\n",
              graphics.empty() ? " none" : names.str().c_str());
}

// The measured frequency's digits on the 240 x 320 screen.
constexpr int kDigitsLeft = 7 + 186, kDigitsTop = 26 + 32 + 28, kDigitsRight = 7 + 223,
              kDigitsBottom = 26 + 32 + 38;

std::vector<std::uint32_t> Digits(const platform::Surface& screen) {
  std::vector<std::uint32_t> pixels;
  for (int y = kDigitsTop; y < kDigitsBottom; ++y)
    for (int x = kDigitsLeft; x < kDigitsRight; ++x) pixels.push_back(screen.At(x, y));
  return pixels;
}

std::vector<std::uint8_t> Tone(double hz) {
  std::vector<std::uint8_t> samples(2000);
  for (int n = 0; n < 2000; ++n)
    samples[n] =
        static_cast<std::uint8_t>(std::lround(128 + 90 * std::sin(2 * M_PI * hz * n / 8000.0)));
  return samples;
}

void CompletionToDisplay(int count) {
  auto source = platform::wavein::UseTestSource();
  platform::test::Program program;
  platform::test::Program::Options options;
  if (!program.Start(&TunerMain, options) || !source->WaitForRecording(1)) {
    std::printf("buffer completion to display: the tuner did not start recording\n");
    return;
  }
  // Past the start-up sweep, so only the readings change the digits.
  for (int i = 0; i < 20; ++i) {
    source->Fill(Tone(425.0 + 0.25 * i));
    source->CompleteNext();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::vector<double> delays;
  for (int i = 0; i < count; ++i) {
    program.Settle();
    source->Fill(Tone(430.0 + 0.4 * i));
    std::uint64_t seen = platform::windows::ScreenChangeCount();
    const std::vector<std::uint32_t> before = Digits(program.Screen());
    const auto completed = Clock::now();
    if (!source->CompleteNext()) break;
    // Every finished paint wakes the watch; the digits tell whether it was the reading.
    while (Clock::now() - completed < std::chrono::milliseconds(500)) {
      seen = platform::windows::WaitForScreenChange(seen, 100);
      if (Digits(program.Screen()) != before) break;
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - completed).count();
    if (us < 5e5) delays.push_back(us);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  program.Close();
  program.WaitForExit();
  if (delays.empty()) {
    std::printf("buffer completion to display: no change seen\n");
    return;
  }
  std::sort(delays.begin(), delays.end());
  std::printf("buffer completion to display change, %zu buffers: median %.0f us, worst %.0f us\n",
              delays.size(), delays[delays.size() / 2], delays.back());
}

}  // namespace

int main(int argc, char** argv) {
  // tw_tuner_figures [SECONDS [TUNER_BINARY]]
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  if (argc > 2) g_tuner = argv[2];
  test_support::PrivateHome home("tw-figures");
  if (!home.Valid()) return 1;
  UseHome(home);
  ShareAndMemory(home.Root(), seconds);
  WindowShareAndMemory(home.Root(), seconds);
  FirstFullPaint(home.Root(), 5);
  CompletionToDisplay(60);
  return 0;
}
