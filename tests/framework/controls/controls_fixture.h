#pragma once
// A visible 240 x 320 top-level parent on a headless screen, the application object the
// controls take their instance from, and helpers to pump messages and read the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "framework/application.h"
#include "host/surface.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/windows.h"

namespace controls_test {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A white child window covering the parent, as a dialog would; children of it go with it.
  HWND MakeDialog();
  // A visible child of `within` (the parent when null).
  HWND Make(const WCHAR* className, const WCHAR* text, DWORD style, int x, int y, int width,
            int height, int id, HWND within = nullptr);
  // Takes and dispatches everything waiting, paints included.
  static void Pump();

  // The screen pixel (0x00RRGGBB) at a point of a window's client area.
  static std::uint32_t Pixel(HWND window, int x, int y);
  // How many pixels of the window's client area have exactly this colour.
  static int CountPixels(HWND window, std::uint32_t colour);
  // How many pixels of the window's client area are not white.
  static int CountInk(HWND window);
  // The window's rectangle in its parent's client coordinates.
  static RECT RectInParent(HWND window);
  // Fills the window's client area on the screen with one colour, behind its back.
  static void Smear(HWND window, COLORREF colour);

  // Every framework class reaches the program's instance through this object.
  Application app;
  HWND parent = nullptr;
};

constexpr std::uint32_t Rgb(BYTE r, BYTE g, BYTE b) {
  return platform::PixelFromColorref(RGB(r, g, b));
}

// What the strips' images look like (see make_strips.py).
constexpr std::uint32_t kImageColour[4] = {Rgb(255, 0, 0), Rgb(0, 160, 0), Rgb(0, 0, 255),
                                           Rgb(255, 128, 0)};
constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kBlack = Rgb(0, 0, 0);

}  // namespace controls_test

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
