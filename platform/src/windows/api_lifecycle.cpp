// CreateWindowEx, DestroyWindow, IsWindow.
#include <algorithm>

#include "host/windows.h"
#include "messaging.h"
#include "platform/windows.h"
#include "screen.h"
#include "text_util.h"
#include "window_ops.h"

using namespace platform::windows;

namespace {

struct Placement {
  int x, y, width, height;
};

// CW_USEDEFAULT: a top-level window fills the work area; a child gets zeros.
Placement Place(bool child, int x, int y, int width, int height) {
  Placement p{x, y, width, height};
  if (child) {
    // The x argument alone decides: with CW_USEDEFAULT there, whatever y holds is ignored, and
    // width rules height the same way.
    if (p.x == CW_USEDEFAULT) p.x = p.y = 0;
    if (p.width == CW_USEDEFAULT) p.width = p.height = 0;
  } else {
    const RECT work = ScreenState::Get().WorkArea();
    if (p.x == CW_USEDEFAULT) {
      p.x = work.left;
      p.y = work.top;
    }
    if (p.width == CW_USEDEFAULT) {
      // With a work area of {0, 20, 240, 320}, a defaulted width gives a window of 240 by 300.
      p.width = work.right - work.left;
      p.height = work.bottom - work.top;
    }
  }
  // A negative size becomes 0, so the rectangle built from it does not turn inside out.
  p.width = std::max(p.width, 0);
  p.height = std::max(p.height, 0);
  return p;
}

HWND Create(DWORD exStyle, const text::ClassKey& key, LPCWSTR classArg, LPCWSTR title, DWORD style,
            int x, int y, int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
            LPVOID param) {
  const bool child = (style & WS_CHILD) != 0;
  const Placement at = Place(child, x, y, width, height);
  auto window = std::make_shared<Window>();
  HWND hwnd = nullptr;
  {
    // The class and parent are checked and the window linked under one lock, so neither can
    // disappear in between. The lock must end before WM_CREATE, since CallProcedure takes the same
    // non-recursive mutex.
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto windowClass = Sys().classes.Find(key, instance);
    if (!windowClass) return nullptr;
    if (child) {
      auto p = Sys().tree.Find(parent);
      if (!p || p->destroying) return nullptr;
      window->parent = p.get();
      window->id = static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menuOrId));
    } else if (parent != nullptr) {
      auto o = Sys().tree.Find(parent);
      if (!o || o->destroying) return nullptr;
      // Ownership goes to the top-level window above the given one: naming a button inside a
      // dialog makes the dialog the owner. DestroyWindow relies on this when it compares owners
      // with the handle being destroyed.
      window->owner = WindowTree::TopLevelOf(*o).handle;
    }
    window->windowClass = windowClass;
    window->queue = CurrentQueue();
    window->rect = RECT{at.x, at.y, at.x + at.width, at.y + at.height};
    window->style = style & ~WS_VISIBLE;  // shown once created
    window->exStyle = exStyle;
    window->instance = instance;
    window->proc = windowClass->proc;
    window->text = text::View(title);
    window->extra.assign(static_cast<std::size_t>(windowClass->windowExtra), 0);
    ++windowClass->liveWindows;
    hwnd = Sys().tree.Add(window);
  }

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cy = at.height;
  cs.cx = at.width;
  cs.y = at.y;
  cs.x = at.x;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = classArg;
  cs.dwExStyle = exStyle;
  // cs lives in this stack frame, so the procedure may use the pointer only during WM_CREATE. An
  // answer of -1 cancels creation, and the window is taken down through DestroyWindow.
  const LRESULT created = CallProcedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (created == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  SendTo(hwnd, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(at.width), static_cast<WORD>(at.height)));
  SendTo(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  // A procedure may have destroyed the window in any of these calls, so the handle is checked
  // after the messages and again after showing.
  if (!IsWindow(hwnd)) return nullptr;
  if ((style & WS_VISIBLE) != 0) ChangeVisibility(hwnd, true, true, !child);
  if (!IsWindow(hwnd)) return nullptr;
  NotifyEvent(WindowEvent::Created, hwnd);
  return hwnd;
}

// WM_DESTROY to the window, then to each child in order and their children.
void SendDestroy(const std::shared_ptr<Window>& w) {
  SendTo(w->handle, WM_DESTROY, 0, 0);
  std::vector<std::shared_ptr<Window>> children;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    // Copied because the procedures called below may add or remove children while the loop runs.
    children = w->children;
  }
  for (const auto& c : children) {
    {
      std::lock_guard<std::mutex> lock(Sys().mutex);
      if (c->removed || c->destroying) continue;  // destroyed meanwhile by someone else
      // Claimed under the lock before its WM_DESTROY, so a DestroyWindow on this child from a
      // handler returns FALSE instead of starting a second teardown.
      c->destroying = true;
    }
    SendDestroy(c);
  }
}

}  // namespace

namespace platform::windows {

// The caller holds the lock. Works from the leaves up, over a copy of the child list, and drops
// the timers, posted messages and input roles tied to each handle before the window leaves the
// tree. No messages are sent.
void RemoveTreeLocked(Window& w) {
  const auto children = w.children;
  for (const auto& c : children) RemoveTreeLocked(*c);
  w.queue->timers.KillAllOf(w.handle);
  std::erase_if(w.queue->posted, [&](const MSG& m) { return m.hwnd == w.handle; });
  InputState& in = Sys().input;
  if (in.active == w.handle) in.active = nullptr;
  if (in.focus == w.handle) in.focus = nullptr;
  if (in.capture == w.handle) in.capture = nullptr;
  --w.windowClass->liveWindows;
  Sys().tree.Remove(w);
}

void RemoveWindowsOfLocked(const ThreadQueue& queue) {
  std::vector<std::shared_ptr<Window>> roots;
  Sys().tree.ForEach([&](Window& w) {
    // A root is a window of this queue whose parent is absent or belongs to another queue. Roots
    // are gathered first because removal would change the tree under ForEach.
    if (w.queue.get() == &queue && (w.parent == nullptr || w.parent->queue.get() != &queue)) {
      roots.push_back(Sys().tree.Find(w.handle));
    }
  });
  for (const auto& w : roots) {
    // One root can lie beneath another: if A and C are of this queue and B between them is not,
    // both are listed, and removing A takes C too.
    if (!w || w->removed) continue;
    if (WindowTree::IsVisible(*w)) {
      const RECT area = WindowTree::ScreenRect(*w);
      // Hidden before invalidating, so that the windows beneath are asked to paint the area and
      // this one is not.
      w->style &= ~WS_VISIBLE;
      InvalidateScreenAreaLocked(area, nullptr);
    }
    RemoveTreeLocked(*w);
  }
}

}  // namespace platform::windows

HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
  const text::ClassKey key = text::KeyFrom(className);
  if (!key.valid) return nullptr;
  return Create(exStyle, key, className, windowName, style, x, y, width, height, parent, menuOrId,
                instance, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param) {
  const text::ClassKey key = text::KeyFrom(className);
  if (!key.valid) return nullptr;
  const std::u16string title = text::Widen(windowName != nullptr ? windowName : "");
  LPCWSTR classArg = key.atom != 0 ? MAKEINTATOM(key.atom) : key.name.c_str();
  return Create(exStyle, key, classArg, windowName != nullptr ? title.c_str() : nullptr, style, x,
                y, width, height, parent, menuOrId, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> w;
  std::vector<HWND> owned;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    w = Sys().tree.Find(hwnd);
    // Only the thread that owns the window can destroy it, and a window already being destroyed is
    // refused.
    if (!w || w->destroying || w->queue != CurrentQueue()) return FALSE;
    w->destroying = true;
    for (const auto& t : Sys().tree.TopLevels()) {
      if (t->owner == hwnd) owned.push_back(t->handle);
    }
  }
  for (HWND o : owned) DestroyWindow(o);
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (WindowTree::IsVisible(*w)) {
      const RECT area = WindowTree::ScreenRect(*w);
      w->style &= ~WS_VISIBLE;
      InvalidateScreenAreaLocked(area, nullptr);
    } else {
      w->style &= ~WS_VISIBLE;
    }
  }
  ReleaseInput(hwnd, true);
  // Handlers run while the window is still in the tree, so its handle works during WM_DESTROY;
  // only afterwards is it removed.
  SendDestroy(w);
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    RemoveTreeLocked(*w);
  }
  NotifyEvent(WindowEvent::Destroyed, hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  std::function<bool(HWND)> remote;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (Sys().tree.Find(hwnd)) return TRUE;
    remote = Sys().hooks.remote.isWindow;
  }
  return (hwnd != nullptr && remote && remote(hwnd)) ? TRUE : FALSE;
}
