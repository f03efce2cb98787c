/*
 * Moves the activation, the keyboard focus and the capture between windows and tells the windows
 * concerned. The functions change the shared input state under the window-system lock, release it,
 * and then send the messages, because a handler may call back into the same functions. Activate
 * records the new active window, reports the change and then settles the focus through
 * ChangeFocus. ReleaseInput chooses successors for a window that gives up its input and hands them
 * to those two.
 */
#include "host/windows.h"
#include "messaging.h"
#include "window_ops.h"

namespace platform::windows {

void Activate(HWND top, WORD how, HWND focusTarget) {
  HWND old = nullptr;
  bool hostFocus = true;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    // A null window is accepted and clears the activation; only an unknown handle is refused.
    if (top != nullptr && !Sys().tree.Find(top)) return;
    old = Sys().input.active;
    hostFocus = Sys().input.hostFocus;
    Sys().input.active = top;
  }
  if (old != top) {
    // While another program is in front the windows stay inactive; SetHostFocus
    // activates whichever window is active here when the desktop comes back.
    if (hostFocus) {
      if (old != nullptr) {
        NotifyTo(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
      }
      if (top != nullptr)
        NotifyTo(top, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
    }
    NotifyEvent(WindowEvent::Activated, top);
  }
  HWND target = nullptr;
  bool move = false;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (Sys().input.active != top) return;  // a WM_ACTIVATE handler activated another one
    if (focusTarget != nullptr) {
      target = focusTarget;
      move = true;
    } else if (top == nullptr) {
      move = Sys().input.focus != nullptr;
    } else {
      // If the focus is null or lies outside the new active window, it goes to that window; a
      // focus already inside it stays where it is.
      auto f = Sys().tree.Find(Sys().input.focus);
      auto t = Sys().tree.Find(top);
      if (!(f && t && WindowTree::IsAncestor(*t, *f))) {
        target = top;
        move = true;
      }
    }
  }
  if (move) ChangeFocus(target);
}

HWND ChangeFocus(HWND hwnd) {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (hwnd != nullptr && !Sys().tree.Find(hwnd)) return nullptr;
    old = Sys().input.focus;
    if (old == hwnd) return old;
    // The new focus is stored before either message, so a WM_KILLFOCUS handler that asks for the
    // focus sees the new window.
    Sys().input.focus = hwnd;
  }
  if (old != nullptr) NotifyTo(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd != nullptr) NotifyTo(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

namespace {

// A window that can take the activation or the focus.
bool Usable(const Window& w) {
  return !w.destroying && !w.removed && WindowTree::IsVisible(w) && !w.DisabledFlag();
}

}  // namespace

void ReleaseInput(HWND root, bool activation) {
  HWND oldCapture = nullptr;
  bool activationMoves = false;
  HWND newActive = nullptr;
  bool focusMoves = false;
  HWND newFocus = nullptr;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto r = Sys().tree.Find(root);
    if (!r) return;
    auto inside = [&](HWND h) {
      auto w = Sys().tree.Find(h);
      return w && WindowTree::IsAncestor(*r, *w);
    };
    InputState& in = Sys().input;
    if (in.capture != nullptr && inside(in.capture)) {
      oldCapture = in.capture;
      in.capture = nullptr;
    }
    // When the activation moves, the focus needs no handling of its own, since Activate settles
    // it. The other branch serves a child, or a window that keeps its activation.
    if (activation && in.active == root) {
      activationMoves = true;
      auto owner = Sys().tree.Find(r->owner);
      // A usable owner comes first, so closing an owned dialog returns to the window that owns it.
      if (owner && Usable(*owner)) {
        newActive = owner->handle;
      } else {
        const auto& tops = Sys().tree.TopLevels();
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
          if (it->get() != r.get() && Usable(**it)) {
            newActive = (*it)->handle;
            break;
          }
        }
      }
    } else if (in.focus != nullptr && inside(in.focus)) {
      focusMoves = true;
      for (Window* a = r->parent; a != nullptr; a = a->parent) {
        if (Usable(*a)) {
          newFocus = a->handle;
          break;
        }
      }
    }
  }
  if (oldCapture != nullptr) NotifyTo(oldCapture, WM_CAPTURECHANGED, 0, 0);
  if (activationMoves) Activate(newActive, WA_ACTIVE, nullptr);
  if (focusMoves) ChangeFocus(newFocus);
}

}  // namespace platform::windows
