/*
 * Paints the bar and handles its messages. Painting and pen hit-testing both go through
 * CurrentLayout, which measures the clock text and asks for the "ok" target afresh each time, so
 * the area that reacts matches the state at that moment. A timer set again on each tick repaints
 * the bar at minute boundaries, and a paint that finds the bar out of place posts a request for a
 * new layout.
 */
#include "title_bar.h"

#include <algorithm>

#include "colours.h"
#include "painting.h"
#include "shell_core.h"
#include "time_of_day.h"

namespace platform::shell {

namespace {

constexpr UINT_PTR kClockTimer = 1;
constexpr int kMargin = 6;
constexpr int kGap = 4;
constexpr int kOkWidth = 26;
constexpr WORD kIdOk = 1;

// Null means no button. The layout asks this, and a completed press asks again, so a dialog that
// has gone by then gets no command.
HWND OkTarget() { return Shell::Get().Done().Target(GetActiveWindow()); }

// Titles are cut to 127 characters, since the buffer also holds the terminator.
std::u16string TextOf(HWND hwnd) {
  if (hwnd == nullptr) return {};
  WCHAR buffer[128] = {};
  const int n = GetWindowText(hwnd, buffer, 128);
  return std::u16string(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

// Setting the same id again replaces the timer, so each wait is measured from the current time; a
// fixed 60-second period would drift off the minute.
void StartClock(HWND hwnd) {
  SetTimer(hwnd, kClockTimer, static_cast<UINT>(TimeOfDay::Get().UntilNextMinute()), nullptr);
}

// The screen changed size when the bar no longer lies where the layout puts it.
void CheckScreenSize(HWND hwnd) {
  RECT now{};
  GetWindowRect(hwnd, &now);
  const RECT wanted = CurrentLayout().titleBar;
  if (now.left != wanted.left || now.top != wanted.top || now.right != wanted.right ||
      now.bottom != wanted.bottom) {
    // Posted rather than called, so the relayout runs as a message of its own and not in the
    // middle of WM_PAINT.
    PostMessage(hwnd, kRelayoutMessage, 0, 0);
  }
}

}  // namespace

// Works from the right edge inwards. For a 240 by 26 bar with a 30-wide clock and the button, ok
// spans 212 to 238, the clock 176 to 206 and the title 6 to 172. The max calls stop a very narrow
// bar from giving negative or inverted rectangles.
TitleBarLayout LayoutTitleBar(int width, int height, int clockTextWidth, bool okShown) {
  TitleBarLayout l{};
  int right = width;
  if (okShown) {
    l.ok =
        RECT{std::max(0, width - kOkWidth - 2), 3, std::max(0, width - 2), std::max(3, height - 3)};
    right = l.ok.left;
  } else {
    // Zero width is what tells Paint to draw no button.
    l.ok = RECT{width, 0, width, 0};
  }
  const int clockRight = std::max(0, right - kMargin);
  l.clock = RECT{std::max(0, clockRight - clockTextWidth), 0, clockRight, height};
  // The title gets what is left; it is clipped rather than drawn under the clock.
  const int titleRight = std::max(kMargin, static_cast<int>(l.clock.left) - kGap);
  l.title = RECT{kMargin, 0, titleRight, height};
  return l;
}

TitleBarLayout TitleBar::CurrentLayout(HWND hwnd) const {
  RECT client{};
  GetClientRect(hwnd, &client);
  return LayoutTitleBar(client.right, client.bottom,
                        TextWidth(TimeOfDay::Get().Text(), ShellFont::Clock),
                        OkTarget() != nullptr);
}

void TitleBar::Paint(HWND hwnd, HDC hdc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const TitleBarLayout l = CurrentLayout(hwnd);
  Fill(hdc, client, colours::kTitleBar);
  Label(hdc, TextOf(Shell::Get().ProgramForeground()), l.title, ShellFont::Title,
        colours::kTitleText, DT_LEFT);
  Label(hdc, TimeOfDay::Get().Text(), l.clock, ShellFont::Clock, colours::kTitleText, DT_RIGHT);
  if (l.ok.right > l.ok.left) {
    const bool pressed = ok.Shown() == kOkPart;
    if (pressed) Fill(hdc, l.ok, colours::kTitleText);
    Frame(hdc, l.ok, colours::kTitleText);
    Label(hdc, u"ok", l.ok, ShellFont::Button, pressed ? colours::kTitleBar : colours::kTitleText,
          DT_CENTER);
  }
}

LRESULT TitleBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Holding the pointer keeps the bar alive while the message is handled; when it is null, nothing
  // is painted and pen messages are dropped.
  std::shared_ptr<TitleBar> bar = Shell::Get().TitleBarObject();
  switch (message) {
    case WM_CREATE:
      StartClock(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_PAINT: {
      CheckScreenSize(hwnd);
      PaintScope paint(hwnd);
      if (bar && paint.dc() != nullptr) bar->Paint(hwnd, paint.dc());
      return 0;
    }
    case WM_TIMER:
      if (wParam != kClockTimer) break;
      InvalidateRect(hwnd, nullptr, FALSE);
      StartClock(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      if (!bar) return 0;
      const auto hit = [&bar, hwnd](POINT p) {
        return stylus::Contains(bar->CurrentLayout(hwnd).ok, p) ? TitleBar::kOkPart
                                                                : stylus::PressTracker::kNone;
      };
      // Posted, so the dialog handles it from its own loop like any other command.
      const auto ok = [](int) {
        if (HWND dialog = OkTarget()) PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kIdOk, 0), 0);
      };
      stylus::TrackPress(bar->OkPress(), hwnd, message, lParam, hit, ok);
      return 0;
    }
    default:
      if (message == kRelayoutMessage) {
        Shell::Get().Relayout();
        return 0;
      }
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace platform::shell
