#pragma once
// A visible top-level parent window for the controls under test, which records the
// notifications its controls send and answers WM_CTLCOLORSTATIC with a brush the test
// chooses; helpers to tap, press keys and read the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/surface.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/windows.h"

namespace tw_test {

struct Notice {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Make(const WCHAR* className, const WCHAR* text, DWORD style, int x, int y, int w, int h,
            int id = 100);
  // Takes and dispatches everything waiting, paints included.
  static void Pump();

  // Screen pixel (0x00RRGGBB) at a point of a window's client area.
  static std::uint32_t Pixel(HWND hwnd, int x, int y);
  // How many pixels of the client area have exactly this colour.
  static int CountPixels(HWND hwnd, std::uint32_t colour);
  // How many pixels of the client area are dark (every channel below half): text and lines.
  static int CountInk(HWND hwnd);
  // Dark pixels within part of the client area.
  static int CountInk(HWND hwnd, const RECT& part);
  // One row of the client area, from a single look at the screen.
  static std::vector<std::uint32_t> Row(HWND hwnd, int y);
  static POINT ScreenPoint(HWND hwnd, int x, int y);

  static void Down(HWND hwnd, int x, int y);
  static void Move(HWND hwnd, int x, int y);
  static void Up(HWND hwnd, int x, int y);
  static void Tap(HWND hwnd, int x, int y) {
    Down(hwnd, x, y);
    Up(hwnd, x, y);
  }
  static void Key(int vk);  // press and release, pumped

  // The notifications of one kind the parent received.
  std::vector<Notice> Received(UINT message) const;

  HWND parent_ = nullptr;
  HBRUSH staticBrush_ = nullptr;  // the parent's WM_CTLCOLORSTATIC answer (0 when null)
  std::vector<Notice> notices_;

 private:
  static LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static ControlTest* current_;
};

inline std::uint32_t Rgb(COLORREF c) { return platform::PixelFromColorref(c); }

}  // namespace tw_test
