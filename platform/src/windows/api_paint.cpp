// Invalidation, WM_PAINT handling and window device contexts.
#include <cstring>

#include "messaging.h"
#include "platform/windows.h"
#include "rect_math.h"
#include "screen.h"
#include "window_dc.h"
#include "window_ops.h"

using namespace platform::windows;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return FALSE;
  InvalidateLocked(*w, rect != nullptr ? *rect : w->ClientRect(), erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return FALSE;
  if (rect == nullptr) {
    w->update.Clear();
  } else {
    w->update.Subtract(*rect);
  }
  return TRUE;
}

// The erase flag is left for BeginPaint: nothing here sends WM_ERASEBKGND.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL /*erase*/) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return FALSE;
  const RECT bounds = rects::Intersect(w->update.Bounds(), w->ClientRect());
  if (rect != nullptr) *rect = bounds;
  return rects::Empty(bounds) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  std::shared_ptr<Window> w;
  bool paint = false;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    w = Sys().tree.Find(hwnd);
    if (!w) return FALSE;
    paint = WindowTree::IsVisible(*w) && !w->update.Empty();
  }
  if (paint) SendTo(hwnd, WM_PAINT, 0, 0);
  // The children too, so that a screen is complete when this returns.
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (w->removed || !WindowTree::IsVisible(*w)) return TRUE;
    for (const auto& c : w->children) children.push_back(c->handle);
  }
  for (HWND c : children) UpdateWindow(c);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (paint == nullptr) return nullptr;
  std::memset(paint, 0, sizeof(*paint));
  std::shared_ptr<platform::Surface> screen;
  POINT origin{};
  std::vector<RECT> clip;
  RECT area{};
  bool erase = false;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto w = Sys().tree.Find(hwnd);
    if (!w) return nullptr;
    // The screen is taken under the same lock that clears the update region: a resize
    // replaces the screen and invalidates everything under it, so a paint either draws
    // into the new screen or is asked for again, never lost into the old one.
    screen = ScreenState::Get().Live();
    const RECT screenRect{0, 0, screen->width, screen->height};
    area = rects::Intersect(w->update.Bounds(), w->ClientRect());
    erase = w->update.ErasePending() && !rects::Empty(area);
    w->update.Clear();
    // The update region is kept as its bounding box, so a window may paint more than was
    // invalidated; one that does not clip its children paints over them there, so they
    // paint again after it.
    if ((w->style & WS_CLIPCHILDREN) == 0 && !rects::Empty(area)) {
      for (const auto& c : w->children) {
        if (c->VisibleFlag()) {
          InvalidateLocked(*c, rects::Offset(area, -c->rect.left, -c->rect.top), erase);
        }
      }
    }
    origin = WindowTree::ClientOrigin(*w);
    clip = Sys().tree.VisibleClip(*w, screenRect);
    rects::IntersectAll(clip, rects::Offset(area, origin.x, origin.y));
  }
  HDC hdc = WindowDCs::Get().Open(hwnd, std::move(screen), origin, std::move(clip));
  paint->hdc = hdc;
  paint->rcPaint = area;
  if (erase && hdc != nullptr) {
    // fErase tells the procedure the background still needs erasing.
    paint->fErase =
        SendTo(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0 ? TRUE : FALSE;
  }
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  return WindowDCs::Get().Close(hwnd, paint->hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
  std::shared_ptr<platform::Surface> screen;
  POINT origin{0, 0};
  std::vector<RECT> clip;
  {
    // As in BeginPaint: the screen and the window's place on it are read together.
    std::lock_guard<std::mutex> lock(Sys().mutex);
    screen = ScreenState::Get().Live();
    const RECT screenRect{0, 0, screen->width, screen->height};
    if (hwnd == nullptr) {
      clip.push_back(screenRect);  // the whole screen, over every window
    } else {
      auto w = Sys().tree.Find(hwnd);
      if (!w) return nullptr;
      origin = WindowTree::ClientOrigin(*w);
      clip = Sys().tree.VisibleClip(*w, screenRect);
    }
  }
  return WindowDCs::Get().Open(hwnd, std::move(screen), origin, std::move(clip));
}

int ReleaseDC(HWND hwnd, HDC hdc) { return WindowDCs::Get().Close(hwnd, hdc) ? 1 : 0; }
