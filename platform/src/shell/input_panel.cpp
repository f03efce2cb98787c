/*
 * Keeps one table of keys and turns it into client rectangles on WM_SIZE; painting and hit testing
 * both read those rectangles, so what is drawn is what can be tapped. An index into that list is
 * what the hit test, the press tracker and the painter share. The window procedure hands messages
 * it does not treat itself to the tracker, and a completed press comes back as an index whose
 * virtual key is injected.
 */
#include "input_panel.h"

#include "colours.h"
#include "host/windows.h"
#include "painting.h"
#include "shell_core.h"

namespace platform::shell {

namespace {

constexpr int kUnitsPerRow = 10;

}  // namespace

// Every row must add up to kUnitsPerRow units to fill the width: nine letters and Backspace in the
// third, seven letters, a double-width Space and Enter in the fourth.
InputPanel::InputPanel() {
  // Letter keys are labelled in lower case, as they type without Shift.
  auto row = [](std::u16string_view codes) {
    std::vector<KeySpec> out;
    for (char16_t c : codes) {
      // The codes double as virtual keys, which for digits and letters equal the upper-case ASCII
      // character, so only the label is lowered.
      const char16_t label = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
      out.push_back(KeySpec{c, std::u16string(1, label), 1});
    }
    return out;
  };
  rows.push_back(row(u"1234567890"));
  rows.push_back(row(u"QWERTYUIOP"));
  rows.push_back(row(u"ASDFGHJKL"));
  rows.back().push_back(KeySpec{VK_BACK, u"<", 1});
  rows.push_back(row(u"ZXCVBNM"));
  rows.back().push_back(KeySpec{VK_SPACE, u"", 2});
  rows.back().push_back(KeySpec{VK_RETURN, u"ent", 1});
}

// Each edge is computed from the running total, not by adding rounded widths, so neighbours share
// an edge and the last key ends exactly at the panel's side. At width 235 the edges fall at 0, 23,
// 47, 70 and so on up to 235.
void InputPanel::Layout(int width, int height) {
  client = RECT{0, 0, width, height};
  keys.clear();
  const int rowCount = static_cast<int>(rows.size());
  for (int r = 0; r < rowCount; ++r) {
    const int top = height * r / rowCount;
    const int bottom = height * (r + 1) / rowCount;
    int unit = 0;
    for (const KeySpec& k : rows[static_cast<std::size_t>(r)]) {
      const int left = width * unit / kUnitsPerRow;
      unit += k.units;
      const int right = width * unit / kUnitsPerRow;
      keys.push_back(PanelKey{k.virtualKey, k.label, RECT{left, top, right, bottom}});
    }
  }
}

int InputPanel::HitTest(POINT p) const {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (stylus::Contains(keys[i].rect, p)) return static_cast<int>(i);
  }
  return stylus::PressTracker::kNone;
}

void InputPanel::Paint(HDC hdc) const {
  Fill(hdc, client, colours::kPanel);
  const int shown = press.Shown();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const PanelKey& k = keys[i];
    const RECT face{k.rect.left + 1, k.rect.top + 1, k.rect.right - 1, k.rect.bottom - 1};
    const bool pressed = shown == static_cast<int>(i);
    Fill(hdc, face, pressed ? colours::kPressed : colours::kKey);
    Frame(hdc, face, colours::kKeyEdge);
    Label(hdc, k.label, face, ShellFont::Key, pressed ? colours::kPressedText : colours::kMenuText,
          DT_CENTER);
  }
}

LRESULT InputPanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The local reference keeps the panel alive for this whole message, even if handling it leads to
  // Shell::Stop.
  std::shared_ptr<InputPanel> panel = Shell::Get().InputPanelObject();
  if (!panel) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      panel->Layout(LOWORD(static_cast<std::uintptr_t>(lParam)),
                    HIWORD(static_cast<std::uintptr_t>(lParam)));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope paint(hwnd);
      if (paint.dc() != nullptr) panel->Paint(paint.dc());
      return 0;
    }
    default:
      break;
  }
  // A tapped key is typed as the keyboard would type it.
  const auto hit = [&panel](POINT p) { return panel->HitTest(p); };
  const auto type = [&panel](int key) {
    const int vk = panel->Keys()[static_cast<std::size_t>(key)].virtualKey;
    platform::windows::InjectKey(vk, true);
    platform::windows::InjectKey(vk, false);
  };
  if (stylus::TrackPress(panel->Press(), hwnd, message, lParam, hit, type)) return 0;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace platform::shell
