#include "menu_bar_window.h"

#include "painting.h"
#include "shell_core.h"

namespace platform::shell {

namespace {

void Fire(MenuBar& bar, int part) {
  if (part == MenuBar::kPanelPart) {
    Shell::Get().SetPanel(!Shell::Get().PanelUp());
    return;
  }
  const BarButton& button = bar.Buttons()[static_cast<std::size_t>(part)];
  // The owner may open a modal dialog from here and even destroy this bar; the bar object
  // stays alive through the caller's reference, and nothing touches it afterwards.
  if (IsWindow(bar.Owner())) {
    SendMessage(bar.Owner(), WM_COMMAND, MAKEWPARAM(button.command, 0), 0);
  }
}

}  // namespace

LRESULT MenuBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    Shell::Get().BarDestroyed(hwnd);
    return 0;
  }
  std::shared_ptr<MenuBar> bar = Shell::Get().Bars().Find(hwnd);
  if (!bar) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      bar->Layout(LOWORD(static_cast<std::uintptr_t>(lParam)),
                  HIWORD(static_cast<std::uintptr_t>(lParam)));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope paint(hwnd);
      if (paint.dc() != nullptr) bar->Paint(paint.dc(), Shell::Get().PanelUp());
      return 0;
    }
    default:
      break;
  }
  const auto hit = [&bar](POINT p) { return bar->HitTest(p); };
  const auto fire = [&bar](int part) { Fire(*bar, part); };
  if (stylus::TrackPress(bar->Press(), hwnd, message, lParam, hit, fire)) return 0;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace platform::shell
