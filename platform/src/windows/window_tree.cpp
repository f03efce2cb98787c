/*
 * Keeps windows as lists ordered bottom to top, one for the top-level windows and one in each
 * parent, beside a table that maps handles to windows. Stacking, clipping and hit testing all read
 * that one order: the end of a list is drawn over its start. Positions are relative to the parent,
 * so screen coordinates and visibility are worked out on demand by walking the parent links, and
 * nothing is cached that a move would have to refresh.
 */
#include "window_tree.h"

#include <algorithm>

#include "rect_math.h"

namespace platform::windows {

HWND WindowTree::Add(const std::shared_ptr<Window>& window) {
  window->handle = handles.Add<HWND>(window);
  if (window->parent != nullptr) {
    window->parent->children.push_back(window);
  } else {
    topLevels.push_back(window);
  }
  return window->handle;
}

std::shared_ptr<Window> WindowTree::Find(HWND hwnd) const {
  if (hwnd == nullptr) return nullptr;
  auto w = handles.Find(hwnd);
  return (w && !w->removed) ? w : nullptr;
}

void WindowTree::Remove(Window& window) {
  window.removed = true;
  handles.Remove(window.handle);
  // The list is chosen by the parent link, so it must be fetched before that link is cleared
  // below.
  auto& siblings = SiblingsOf(window);
  std::erase_if(siblings, [&](const auto& s) { return s.get() == &window; });
  window.parent = nullptr;
}

void WindowTree::ReleaseHandle(HWND hwnd) {
  // A reserved value finds no window and is given back; a handle that still names a window is left
  // alone.
  if (handles.Find(hwnd) == nullptr) handles.Remove(hwnd);
}

std::vector<std::shared_ptr<Window>>& WindowTree::SiblingsOf(const Window& window) {
  return window.parent != nullptr ? window.parent->children : topLevels;
}

void WindowTree::PlaceInZOrder(Window& window, HWND insertAfter) {
  auto& siblings = SiblingsOf(window);
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& s) { return s.get() == &window; });
  if (it == siblings.end()) return;
  // Erasing drops the list's own reference, so this copy carries the window over to its new place.
  std::shared_ptr<Window> self = *it;
  if (insertAfter == HWND_BOTTOM) {
    siblings.erase(it);
    siblings.insert(siblings.begin(), self);
    return;
  }
  // All three values mean the end of the list; no separate topmost group is kept.
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    siblings.erase(it);
    siblings.push_back(self);
    return;
  }
  if (insertAfter == window.handle) return;
  auto target = std::find_if(siblings.begin(), siblings.end(),
                             [&](const auto& s) { return s->handle == insertAfter; });
  if (target == siblings.end()) return;  // not a sibling: the order stays
  // Erasing shifts the elements and invalidates iterators, hence the second search. With A, B, C
  // and A placed after C, the list becomes B, C and then B, A, C.
  siblings.erase(it);
  target = std::find_if(siblings.begin(), siblings.end(),
                        [&](const auto& s) { return s->handle == insertAfter; });
  siblings.insert(target, self);  // just below the named window
}

Window& WindowTree::TopLevelOf(Window& window) {
  Window* w = &window;
  while (w->parent != nullptr) w = w->parent;
  return *w;
}

bool WindowTree::IsAncestor(const Window& ancestor, const Window& window) {
  for (const Window* w = &window; w != nullptr; w = w->parent) {
    if (w == &ancestor) return true;
  }
  return false;
}

POINT WindowTree::ClientOrigin(const Window& window) {
  POINT p{0, 0};
  // A child at (10, 20) in a top-level window at (100, 50) gives (110, 70).
  for (const Window* w = &window; w != nullptr; w = w->parent) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

RECT WindowTree::ScreenRect(const Window& window) {
  const POINT o = ClientOrigin(window);
  return RECT{o.x, o.y, o.x + window.Width(), o.y + window.Height()};
}

bool WindowTree::IsVisible(const Window& window) {
  for (const Window* w = &window; w != nullptr; w = w->parent) {
    if (!w->VisibleFlag()) return false;
  }
  return true;
}

std::vector<RECT> WindowTree::VisibleClip(const Window& window, const RECT& screen) const {
  if (!IsVisible(window)) return {};
  RECT area = rects::Intersect(ScreenRect(window), screen);
  for (const Window* a = window.parent; a != nullptr; a = a->parent) {
    area = rects::Intersect(area, ScreenRect(*a));
  }
  std::vector<RECT> clip;
  if (rects::Empty(area)) return clip;
  clip.push_back(area);
  // Each level removes what covers the window or the ancestor it lies in, and the walk ends early
  // once nothing is left.
  for (const Window* cur = &window; cur != nullptr && !clip.empty(); cur = cur->parent) {
    const auto& siblings = cur->parent != nullptr ? cur->parent->children : topLevels;
    bool above = false;
    for (const auto& s : siblings) {
      // Tested before the flag is set, so the window never subtracts itself: in A, cur, B only B
      // is cut out.
      if (above && s->VisibleFlag()) rects::Subtract(clip, ScreenRect(*s));
      if (s.get() == cur) above = true;
    }
  }
  if ((window.style & WS_CLIPCHILDREN) != 0) {
    for (const auto& c : window.children) {
      if (c->VisibleFlag()) rects::Subtract(clip, ScreenRect(*c));
    }
  }
  return clip;
}

Window* WindowTree::HitTest(POINT p) const {
  for (auto top = topLevels.rbegin(); top != topLevels.rend(); ++top) {
    Window* cur = top->get();
    if (!cur->VisibleFlag() || !rects::Contains(ScreenRect(*cur), p)) continue;
    // The search ends here, so windows beneath a disabled one do not get the point either.
    if (cur->DisabledFlag()) return nullptr;
    for (;;) {
      Window* next = nullptr;
      for (auto c = cur->children.rbegin(); c != cur->children.rend(); ++c) {
        if ((*c)->VisibleFlag() && rects::Contains(ScreenRect(**c), p)) {
          next = c->get();
          break;
        }
      }
      // Only the topmost child under the point counts; when it is disabled, the parent is the
      // answer, even if an enabled sibling lies below.
      if (next == nullptr || next->DisabledFlag()) return cur;
      cur = next;
    }
  }
  return nullptr;
}

}  // namespace platform::windows
