#pragma once
// The tree of windows: the handle table, the top-level windows and every question about
// position, visibility and what lies where. Callers hold the window-system lock.
#include <memory>
#include <vector>

#include "host/handle_table.h"
#include "window.h"

namespace platform::windows {

class WindowTree {
 public:
  // Gives the window its handle and links it on top of its siblings.
  HWND Add(const std::shared_ptr<Window>& window);
  // A live window (null for a stale, foreign or made-up handle).
  std::shared_ptr<Window> Find(HWND hwnd) const;
  // Drops the handle and unlinks the window; its children must be removed already.
  void Remove(Window& window);

  // Handle values that name no window here (proxies for other processes' windows).
  HWND ReserveHandle() { return handles.Add<HWND>(nullptr); }
  void ReleaseHandle(HWND hwnd);

  const std::vector<std::shared_ptr<Window>>& TopLevels() const { return topLevels; }
  std::vector<std::shared_ptr<Window>>& SiblingsOf(const Window& window);
  // HWND_TOP (end of the order), HWND_BOTTOM (start) or just below a sibling.
  void PlaceInZOrder(Window& window, HWND insertAfter);

  static Window& TopLevelOf(Window& window);
  static bool IsAncestor(const Window& ancestor, const Window& window);  // or the same
  static POINT ClientOrigin(const Window& window);                       // in screen coordinates
  static RECT ScreenRect(const Window& window);
  // Its own visible flag and every ancestor's.
  static bool IsVisible(const Window& window);

  // What of the window's client area can be seen, in screen coordinates, as disjoint
  // rectangles: inside the screen and every ancestor, minus visible siblings above it (and
  // above its ancestors), minus visible children when it clips them.
  std::vector<RECT> VisibleClip(const Window& window, const RECT& screen) const;

  // The deepest visible window under the point; a disabled window stops the search (its
  // parent takes the point, a disabled top-level window nobody).
  Window* HitTest(POINT screenPoint) const;

  // Every window, parents before children, bottom to top.
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& w : topLevels) Visit(*w, f);
  }

 private:
  template <class F>
  static void Visit(Window& w, F& f) {
    f(w);
    for (const auto& c : w.children) Visit(*c, f);
  }

  HandleTable<Window> handles;
  std::vector<std::shared_ptr<Window>> topLevels;  // bottom to top
};

}  // namespace platform::windows
