#pragma once
// Operations several calls share. "Locked" ones expect the window-system lock; the others
// must be called without it because they send messages.
#include "window.h"
#include "window_system.h"

namespace platform::windows {

// ---- Invalidation (invalidation.cpp) ----
// Adds `clientRect` to the window's update region; a window that does not clip its
// children paints over them, so they are invalidated too.
void InvalidateLocked(Window& window, const RECT& clientRect, bool erase);
// The window and everything in it, whole.
void InvalidateSubtreeLocked(Window& window);
// Whatever visible windows show in `screenArea` (except inside `skip`), to be erased and
// repainted: the area a window left or uncovered.
void InvalidateScreenAreaLocked(const RECT& screenArea, const Window* skip);
void InvalidateEverythingLocked();

// ---- Removal (api_lifecycle.cpp) ----
// Drops the window and its descendants without any message: handles, timers and queued
// messages go; activation, focus and capture naming them are cleared.
void RemoveTreeLocked(Window& window);
// A thread ended: its windows go with it (nobody is left to handle their messages), and
// what they covered is repainted.
void RemoveWindowsOfLocked(const ThreadQueue& queue);

// ---- Visibility (visibility.cpp) ----
// Shows or hides; returns whether the window was visible before (false for a stale
// handle). Hiding erases what lay beneath and moves focus, activation and capture away.
bool ChangeVisibility(HWND hwnd, bool show, bool sendShowMessage, bool activate);

// ---- Activation and focus (activation.cpp) ----
// Activation, focus and capture messages to a window of another thread are queued to it
// without waiting, so a thread that is not running its loop never blocks another.
// Makes `top` (a top-level window, or null for none) the active window, sending
// WM_ACTIVATE to the old and the new one, and moves the focus into it: to `focusTarget`
// when given, else to `top` unless the focus is inside it already.
void Activate(HWND top, WORD how, HWND focusTarget);
// Moves the focus (activation must already be right); returns the previous focus.
HWND ChangeFocus(HWND hwnd);
// The subtree at `root` is going away (hidden, disabled or destroyed): capture and focus
// leave it, and with `activation` the activation passes to another top-level window.
void ReleaseInput(HWND root, bool activation);

}  // namespace platform::windows
