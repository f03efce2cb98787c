#pragma once
// A 226 x 121 tuner display on a headless 240 x 320 screen, bound and laid out as the tuner
// screen does it, on manual host time; helpers to step the animation, read the back buffer
// and the screen, and compare regions with the program's artwork.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/tuner_display.h"
#include "framework/application.h"
#include "host/surface.h"
#include "platform/types.h"

namespace display_test {

// Where the control sits in its parent (and so on the screen).
constexpr int kLeft = 7;
constexpr int kTop = 60;
constexpr int kWidth = 226;
constexpr int kHeight = 121;

constexpr std::uint32_t kBlack = 0x000000;

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The tuner screen's switch-on and switch-off sequences.
  void SwitchOn();
  void SwitchOff();
  // One timer period of host time, then every message that is due.
  void Tick();
  // Ticks until the needle has settled (mode Hold); false if it never does.
  bool Settle();
  static void Pump();

  // The back buffer's pixels (0x00RRGGBB), and the control's client area on the screen.
  platform::Surface BackBuffer() const;
  platform::Surface Screen() const;

  TunerDisplay& Display() { return *display; }
  HWND ControlHandle() const { return control; }

  Application app;
  std::optional<TunerDisplay> display;
  HWND parent = nullptr;
  HWND control = nullptr;
};

// One of the program's bitmaps as pixels.
const platform::Surface& Artwork(UINT id);

// True when `region` of `surface` (x, y, width, height) shows the artwork's pixels from
// (sourceX, 0); the first difference goes to the failure message.
::testing::AssertionResult ShowsArt(const platform::Surface& surface, int x, int y, UINT artId,
                                    int sourceX, int width, int height);
// True when every pixel of the rectangle [left, right) x [top, bottom) has this colour.
::testing::AssertionResult AllColour(const platform::Surface& surface, int left, int top, int right,
                                     int bottom, std::uint32_t colour);
// True when six small-digit cells at (x, y) read `text` ("440.00").
::testing::AssertionResult ShowsNumber(const platform::Surface& surface, int x, int y,
                                       const std::string& text);
// The segments whose bar (its bottom pixel row) is in a lit colour, by the row of the
// 226-pixel layout (37 bars from x = 2, 6 apart). Lit colours have red + green near 255,
// unlit ones near 128.
std::vector<int> LitSegments(const platform::Surface& surface);
// The lit group around `centre`: three segments, two at the ends of the row.
std::vector<int> GroupAround(int centre);

// Writes the surface at twice its size, for people to look at.
bool SaveZoomed(const platform::Surface& surface, const std::string& name);

}  // namespace display_test
