#pragma once
// The window system's host side: what the other host areas, the presenter and tests use
// beside the handheld's own window calls (platform/windows.h). The screen every window
// draws on, input injected from the desktop or a test, the desktop focus, hooks on what
// happens to windows, and the seam through which windows of other processes are reached.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "host/clock.h"
#include "host/surface.h"
#include "platform/types.h"
#include "platform/windows.h"

namespace platform::windows {

// Registers a class every instance can create (STATIC, BUTTON, the common controls).
// BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR and COMBOBOX get their usual atoms (0x80 to
// 0x85) so that a dialog template's class ordinal can be used as MAKEINTATOM. False when
// a system class of that name exists already.
bool RegisterSystemClass(const char16_t* name, WNDPROC proc, UINT style, int windowExtra,
                         HBRUSH background = nullptr);

// A screen size as TONEWISE_SCREEN_SIZE gives it: "WxH", two whole numbers from 1 to 8192
// and nothing else. False (and the sizes untouched) for anything else.
bool ParseScreenSize(const char* text, int& width, int& height);
// The screen every window draws on (default 240 x 320, or TONEWISE_SCREEN_SIZE "WxH";
// a value ParseScreenSize refuses is ignored).
// Painting writes straight into this surface; only windows' own threads draw on it.
std::shared_ptr<Surface> Screen();
// A new, blank screen surface of that size; every window is invalidated.
bool SetScreenSize(int width, int height);
// The screen as of the last finished paint (EndPaint, ReleaseDC). Safe from any thread.
Surface SnapshotScreen();
// For the one consumer that shows the screen: hands `draw` the screen as of the last
// finished paint and the part of it changed since the previous call (the whole screen
// after a size change; empty when nothing changed), then forgets that part. `draw` runs
// under the screen's own lock, so it must be quick and must not call the window system.
void DrawScreenChanges(const std::function<void(const Surface& screen, const RECT& changed)>& draw);
// Incremented whenever a finished paint or a size change alters the screen.
std::uint64_t ScreenChangeCount();
// Waits on the host clock until the count differs from `lastSeen` or `timeoutMs` passes
// (negative: no limit); returns the count.
std::uint64_t WaitForScreenChange(std::uint64_t lastSeen, clock::Millis timeoutMs);
// Where CW_USEDEFAULT puts top-level windows; the whole screen unless the shell reserves
// its bars. A screen size change resets it to the whole screen.
RECT WorkArea();
void SetWorkArea(const RECT& area);
// True once some top-level window is visible (the host script starts then).
bool AnyTopLevelVisible();
// True when a visible window (itself and every ancestor) with control id `id` has exactly
// `text` as its window text: what the host script's `until ... item` waits for.
bool AnyVisibleItemShows(int id, std::u16string_view text);

// The desktop window lost (false) or regained (true) the keyboard focus: the active
// top-level window gets WM_ACTIVATE inactive / active. Callable from any thread; the
// message is handled on the window's own thread.
void SetHostFocus(bool focused);
bool HostHasFocus();

// Input from the presenter or tests, queued to the owning thread of the target window.
enum class MouseKind { Down, Move, Up };
// Goes to the capture window, else to the deepest visible enabled window under the point.
// False when no window takes it.
bool InjectMouse(MouseKind kind, int screenX, int screenY);
// Goes to the focus window, else to the active window. False when no window takes it.
bool InjectKey(int virtualKey, bool down);
// Posts to the foreground program's top-level window (the active one, else the topmost
// visible top-level window): the host script's commands, the desktop's close and help.
bool PostToForeground(UINT message, WPARAM wParam, LPARAM lParam);

// Things that happen to windows, for the shell's title bar and the presenter. Called on
// the thread that caused the change, outside every window-system lock.
enum class WindowEvent { Created, Destroyed, Shown, Hidden, Activated, TextChanged, Moved };
using WindowEventHook = std::function<void(WindowEvent, HWND)>;
void SetWindowEventHook(WindowEventHook hook);

// SetForegroundWindow on one of this process's windows asks the desktop to bring the
// program to the front; the presenter answers that here.
void SetForegroundRequestHook(std::function<void(HWND)> hook);

// Windows of other processes. Calls given a handle that is not a window of this process
// ask these (any may be empty). Proxy handles must come from NewForeignHandle so they
// never collide with this process's windows.
struct RemoteWindows {
  std::function<HWND(const char16_t* className, const char16_t* windowName)> find;
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> send;
  std::function<bool(HWND, UINT, WPARAM, LPARAM)> post;
  std::function<bool(HWND)> setForeground;
  std::function<bool(HWND)> isWindow;
};
void SetRemoteWindows(RemoteWindows remote);
HWND NewForeignHandle();
void ReleaseForeignHandle(HWND handle);
// The in-process part of FindWindow, for answering another process's search.
HWND FindLocalWindow(const char16_t* className, const char16_t* windowName);

}  // namespace platform::windows
