/*
 * Marks parts of windows as needing paint, by adding rectangles to their update regions and waking
 * the queues that own them, whose threads then retrieve WM_PAINT. Nothing here locks, so callers
 * must hold the system mutex. Update regions are in client coordinates, so rectangles are shifted
 * for each window.
 */
#include "rect_math.h"
#include "thread_queue.h"
#include "window_ops.h"

namespace platform::windows {

void InvalidateLocked(Window& w, const RECT& clientRect, bool erase) {
  const RECT r = rects::Intersect(clientRect, w.ClientRect());
  if (rects::Empty(r)) return;
  w.update.Add(r, erase);
  w.queue->Wake();
  if ((w.style & WS_CLIPCHILDREN) != 0) return;
  for (const auto& c : w.children) {
    if (c->VisibleFlag())
      InvalidateLocked(*c, rects::Offset(r, -c->rect.left, -c->rect.top), erase);
  }
}

void InvalidateSubtreeLocked(Window& w) {
  w.update.Add(w.ClientRect(), true);
  w.queue->Wake();
  for (const auto& c : w.children) InvalidateSubtreeLocked(*c);
}

void InvalidateScreenAreaLocked(const RECT& area, const Window* skip) {
  if (rects::Empty(area)) return;
  Sys().tree.ForEach([&](Window& w) {
    if (w.removed || (skip != nullptr && WindowTree::IsAncestor(*skip, w))) return;
    if (!WindowTree::IsVisible(w)) return;
    const RECT screen = WindowTree::ScreenRect(w);
    const RECT hit = rects::Intersect(area, screen);
    if (rects::Empty(hit)) return;
    // For a window at screen (10, 20), a hit starting at (15, 30) is stored from (5, 10).
    w.update.Add(rects::Offset(hit, -screen.left, -screen.top), true);
    w.queue->Wake();
  });
}

void InvalidateEverythingLocked() {
  Sys().tree.ForEach([](Window& w) {
    w.update.Add(w.ClientRect(), true);
    w.queue->Wake();
  });
}

}  // namespace platform::windows
