#include "input_panel.h"

#include "colours.h"
#include "host/windows.h"
#include "painting.h"
#include "shell_core.h"

namespace platform::shell {

namespace {

constexpr int kUnitsPerRow = 10;

POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

InputPanel::InputPanel() {
  // Letter keys are labelled in lower case, as they type without Shift.
  auto row = [](std::u16string_view keys) {
    std::vector<KeySpec> out;
    for (char16_t c : keys) {
      const char16_t label = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
      out.push_back(KeySpec{c, std::u16string(1, label), 1});
    }
    return out;
  };
  rows_.push_back(row(u"1234567890"));
  rows_.push_back(row(u"QWERTYUIOP"));
  rows_.push_back(row(u"ASDFGHJKL"));
  rows_.back().push_back(KeySpec{VK_BACK, u"<", 1});
  rows_.push_back(row(u"ZXCVBNM"));
  rows_.back().push_back(KeySpec{VK_SPACE, u"", 2});
  rows_.back().push_back(KeySpec{VK_RETURN, u"ent", 1});
}

void InputPanel::Layout(int width, int height) {
  client_ = RECT{0, 0, width, height};
  keys_.clear();
  const int rows = static_cast<int>(rows_.size());
  for (int r = 0; r < rows; ++r) {
    const int top = height * r / rows;
    const int bottom = height * (r + 1) / rows;
    int unit = 0;
    for (const KeySpec& k : rows_[static_cast<std::size_t>(r)]) {
      const int left = width * unit / kUnitsPerRow;
      unit += k.units;
      const int right = width * unit / kUnitsPerRow;
      keys_.push_back(PanelKey{k.virtualKey, k.label, RECT{left, top, right, bottom}});
    }
  }
}

int InputPanel::HitTest(POINT p) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (Inside(keys_[i].rect, p)) return static_cast<int>(i);
  }
  return PressTracker::kNone;
}

void InputPanel::Paint(HDC hdc) const {
  Fill(hdc, client_, colours::kPanel);
  const int shown = press_.Shown();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const PanelKey& k = keys_[i];
    const RECT face{k.rect.left + 1, k.rect.top + 1, k.rect.right - 1, k.rect.bottom - 1};
    const bool pressed = shown == static_cast<int>(i);
    Fill(hdc, face, pressed ? colours::kPressed : colours::kKey);
    Frame(hdc, face, colours::kKeyEdge);
    Label(hdc, k.label, face, ShellFont::Key, pressed ? colours::kPressedText : colours::kMenuText,
          DT_CENTER);
  }
}

LRESULT InputPanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<InputPanel> panel = Shell::Get().InputPanelObject();
  if (!panel) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      panel->Layout(LOWORD(static_cast<std::uintptr_t>(lParam)),
                    HIWORD(static_cast<std::uintptr_t>(lParam)));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope paint(hwnd);
      if (paint.dc() != nullptr) panel->Paint(paint.dc());
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const int key = panel->HitTest(PointOf(lParam));
      if (key == PressTracker::kNone) return 0;
      panel->Press().Down(key);
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (panel->Press().Move(panel->HitTest(PointOf(lParam)))) {
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!panel->Press().Active()) return 0;
      const int key = panel->Press().Up(panel->HitTest(PointOf(lParam)));
      ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      if (key != PressTracker::kNone) {
        const int vk = panel->Keys()[static_cast<std::size_t>(key)].virtualKey;
        platform::windows::InjectKey(vk, true);
        platform::windows::InjectKey(vk, false);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (panel->Press().Active() && reinterpret_cast<HWND>(lParam) != hwnd) {
        panel->Press().Cancel();
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace platform::shell
