/*
 * Places a bar's buttons from the left, finds the one under the stylus and draws them. Layout
 * fills one rectangle per button plus the panel button's, and both HitTest and Paint depend on
 * them, so it must run before either is useful and again after a size change. What is drawn
 * pressed comes from the press tracker, by the same part numbers HitTest returns.
 */
#include "menu_bar.h"

#include <algorithm>

#include "colours.h"
#include "painting.h"

namespace platform::shell {

namespace {

constexpr int kLeftMargin = 2;
constexpr int kCaptionPadding = 8;  // each side of a caption
constexpr int kMinButtonWidth = 32;
constexpr int kSeparatorWidth = 6;
constexpr int kPanelButtonWidth = 28;

// A small keyboard: an outline with two rows of key dots and a space bar.
void DrawKeyboardGlyph(HDC hdc, const RECT& area, COLORREF ink) {
  // Five dots two pixels wide at a step of three cover x + 2 to x + 16, leaving two pixels at each
  // side of the 18-pixel outline.
  const int w = 18;
  const int h = 11;
  const int x = area.left + (area.right - area.left - w) / 2;
  const int y = area.top + (area.bottom - area.top - h) / 2;
  Frame(hdc, RECT{x, y, x + w, y + h}, ink);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 5; ++col) {
      const int kx = x + 2 + col * 3;
      const int ky = y + 2 + row * 3;
      Fill(hdc, RECT{kx, ky, kx + 2, ky + 2}, ink);
    }
  }
  Fill(hdc, RECT{x + 5, y + 8, x + w - 5, y + 9}, ink);
}

}  // namespace

MenuBar::MenuBar(HWND owner, std::vector<BarButton> barButtons, bool panelButton)
    : owner(owner), buttons(std::move(barButtons)), panelButton(panelButton) {
  // Keeps one rectangle per button from the start, so indexing is valid even before the first
  // Layout.
  rects.assign(buttons.size(), RECT{0, 0, 0, 0});
}

void MenuBar::Layout(int width, int height) {
  client = RECT{0, 0, width, height};
  // Without a panel button this is an empty rectangle at the right edge, so its left side still
  // serves as the limit for the text buttons.
  panelRect = panelButton ? RECT{std::max(0, width - kPanelButtonWidth), 0, width, height}
                          : RECT{width, 0, width, height};
  int x = kLeftMargin;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const BarButton& b = buttons[i];
    const int w = b.separator ? kSeparatorWidth
                              : std::max(kMinButtonWidth, TextWidth(b.caption, ShellFont::Button) +
                                                              2 * kCaptionPadding);
    // Buttons are cut off where the panel button begins. With that limit at 212, a 40-pixel button
    // at x = 200 gets 200 to 212, and the next, starting at 240, collapses to an empty rectangle
    // at 212.
    const int right = std::min<int>(x + w, panelRect.left);
    rects[i] = RECT{std::min<int>(x, right), 0, right, height};
    x += w;
  }
}

int MenuBar::HitTest(POINT p) const {
  if (panelButton && stylus::Contains(panelRect, p)) return kPanelPart;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (!stylus::Contains(rects[i], p)) continue;
    const BarButton& b = buttons[i];
    // A separator or disabled button ends the search with kNone, so a tap on it starts no press.
    return (b.separator || !b.enabled) ? stylus::PressTracker::kNone : static_cast<int>(i);
  }
  return stylus::PressTracker::kNone;
}

void MenuBar::Paint(HDC hdc, bool panelUp) const {
  Fill(hdc, client, colours::kMenuBar);
  Fill(hdc, RECT{client.left, 0, client.right, 1}, colours::kMenuBarEdge);
  const int shown = press.Shown();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const BarButton& b = buttons[i];
    if (b.separator) continue;
    const RECT& r = rects[i];
    COLORREF text = b.enabled ? colours::kMenuText : colours::kDisabledText;
    if (shown == static_cast<int>(i)) {
      // Starts at row 1 to leave the bar's edge line intact.
      Fill(hdc, RECT{r.left, 1, r.right, r.bottom}, colours::kPressed);
      text = colours::kPressedText;
    }
    Label(hdc, b.caption, r, ShellFont::Button, text, DT_CENTER);
  }
  if (panelButton) {
    COLORREF ink = colours::kMenuText;
    // A raised panel shows as a held-down button.
    if (shown == kPanelPart || panelUp) {
      Fill(hdc, RECT{panelRect.left, 1, panelRect.right, panelRect.bottom}, colours::kPressed);
      ink = colours::kPressedText;
    }
    DrawKeyboardGlyph(hdc, panelRect, ink);
  }
}

}  // namespace platform::shell
