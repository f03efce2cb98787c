#pragma once
// A recording window class and a fixture for the shell tests: a 240 x 320 screen, manual
// time, the shell started, and everything the test made taken down afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "host/clock.h"
#include "host/surface.h"
#include "host/windows.h"
#include "platform/shell.h"
#include "platform/windows.h"

namespace shell_test {

struct Entry {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// What a test window does with a message: a result, or nothing for DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of the recording class (visible unless the style says otherwise).
  HWND Make(DWORD style, RECT at, HWND parent = nullptr, const char16_t* title = u"",
            Handler handler = nullptr);
  HWND TopLevel(RECT at, const char16_t* title = u"", Handler handler = nullptr) {
    return Make(WS_VISIBLE, at, nullptr, title, std::move(handler));
  }
  // Takes and dispatches everything waiting, WM_PAINT included.
  static void Pump();
  static void Tap(int x, int y);

  // Messages the recording windows got, oldest first.
  std::vector<Entry> Received(HWND hwnd, UINT message) const;
  void ClearLog();

 public:
  static RECT WindowRect(HWND hwnd);
  static platform::Surface Shot() { return platform::windows::SnapshotScreen(); }
  // Pixels of `area` (screen) that are not `background` (0x00RRGGBB).
  static int InkIn(const platform::Surface& s, RECT area, std::uint32_t background);
  static bool SameArea(const platform::Surface& a, const platform::Surface& b, RECT area);

 private:
  std::vector<HWND> made_;
};

}  // namespace shell_test

// Rectangles compare field by field in these tests (found by argument lookup, so global).
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
