// A soak: the whole tuner on the demo input for five minutes of program time (the host
// clock stepped by hand, so it takes seconds). Between the first and the last minute the
// heap, the host's kernel handles, drawing objects and device contexts, the process's file
// descriptors and threads must not grow, and the readings must keep coming four a second.
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tuner_app.h"
#include "capture/capture_engine.h"
#include "host/drawing.h"
#include "host/kernel_object.h"
#include "host/test_hooks.h"
#include "platform/gdi.h"
#include "platform/windows.h"
#include "private_home.h"

namespace {

namespace fs = std::filesystem;

std::atomic<int> readings{0};
WNDPROC screenProcedure = nullptr;

// Counts the readings on their way to the tuner screen.
LRESULT ReadingSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CAPTURE_READING) readings.fetch_add(1);
  return CallWindowProc(screenProcedure, hwnd, message, wParam, lParam);
}

std::size_t Entries(const char* folder) {
  std::size_t n = 0;
  if (DIR* dir = opendir(folder)) {
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.' ? 1 : 0;
    closedir(dir);
  }
  return n;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

struct Usage {
  std::size_t heap, kernelHandles, drawingObjects, deviceContexts, descriptors, threads;
  long residentKb;
};

Usage Measure() {
  return Usage{mallinfo2().uordblks,
               platform::kernel::OpenHandleCount(),
               platform::drawing::LiveObjectCount(),
               platform::drawing::LiveDeviceContextCount(),
               Entries("/proc/self/fd"),
               Entries("/proc/self/task"),
               ResidentKb()};
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapIsMeasurable = false;  // the checker's quarantine holds freed blocks
#else
constexpr bool kHeapIsMeasurable = true;
#endif

TEST(Soak, FiveMinutesOnTheDemoGrowNothingAndKeepTheReadingsPace) {
  test_support::PrivateHome home("tw-soak");
  ASSERT_TRUE(home.Valid());
  home.Use();
  setenv("TONEWISE_SCREEN", "headless", 1);
  setenv("TONEWISE_AUDIO", "demo", 1);

  platform::test::Program program;
  platform::test::Program::Options options;
  options.manualTime = true;
  ASSERT_TRUE(program.Start(&TunerMain, options));
  ASSERT_TRUE(program.AdvanceClock(3000));  // switched on, past the start-up sweep
  HWND frame = FindWindow(u"TwMainWnd", u"Tonewise");
  HWND screen = nullptr;
  for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, 1005) != nullptr) screen = child;
  ASSERT_NE(screen, nullptr);
  screenProcedure = reinterpret_cast<WNDPROC>(GetWindowLong(screen, GWL_WNDPROC));
  SetWindowLong(screen, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ReadingSpy));

  // Each minute in quarter seconds, the pace of the input's buffers: a longer step would
  // hand the capture several buffers' worth of sound at one instant, more than it has
  // buffers queued for.
  auto minute = [&] {
    const int before = readings.load();
    for (int i = 0; i < 240; ++i) EXPECT_TRUE(program.AdvanceClock(250));
    return readings.load() - before;
  };
  const int first = minute();
  const Usage start = Measure();
  int last = 0;
  for (int m = 2; m <= 5; ++m) last = minute();
  const Usage end = Measure();

  std::printf("readings in minute 1: %d, in minute 5: %d\n", first, last);
  std::printf("heap in use %zu -> %zu bytes, resident %ld -> %ld kB\n", start.heap, end.heap,
              start.residentKb, end.residentKb);
  std::printf(
      "kernel handles %zu -> %zu, drawing objects %zu -> %zu, DCs %zu -> %zu, "
      "descriptors %zu -> %zu, threads %zu -> %zu\n",
      start.kernelHandles, end.kernelHandles, start.drawingObjects, end.drawingObjects,
      start.deviceContexts, end.deviceContexts, start.descriptors, end.descriptors, start.threads,
      end.threads);

  // A buffer every 250 ms of program time: 240 readings a minute, give or take the one
  // in flight at either end.
  EXPECT_NEAR(first, 240, 2);
  EXPECT_NEAR(last, 240, 2);
  EXPECT_EQ(end.kernelHandles, start.kernelHandles);
  EXPECT_EQ(end.drawingObjects, start.drawingObjects);
  EXPECT_EQ(end.deviceContexts, start.deviceContexts);
  EXPECT_EQ(end.descriptors, start.descriptors);
  EXPECT_EQ(end.threads, start.threads);
  // Four minutes is 960 readings: a leak of even a few bytes each would show.
  if (kHeapIsMeasurable) {
    EXPECT_LT(end.heap, start.heap + 16 * 1024);
  }

  ASSERT_TRUE(program.Key("ctrl+q"));
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
