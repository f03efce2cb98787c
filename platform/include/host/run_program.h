#pragma once
// The host's side of a running program: the entry that a tiny main() hands the program's
// WinMain to, the desktop window that shows the handheld screen (or no window at all when
// headless), the host script, and a look at each new frame.
//
// Configuration comes from the environment:
//   TONEWISE_SCREEN       "window" or "headless"; default: window when a display is
//                         reachable (DISPLAY or WAYLAND_DISPLAY set), else headless
//   TONEWISE_ZOOM         whole scale factor of the window, 1 to 64; default: the largest
//                         that fits the desktop's usable area, at least 1
//   TONEWISE_SCREEN_SIZE  "WxH" of the handheld screen, each from 1 to 8192 (read by the
//                         window system); default 240x320
// A value of either that is not understood is ignored with a one-line warning on stderr.
// The window is never smaller than the whole screen at its zoom; a larger one gives the
// program a larger screen, and what is left over (less than one zoomed pixel) is a black
// border around the centred screen. The window shows only what changed on the screen.
//   TONEWISE_SCRIPT       path of a host script played against the program
//
// A host script is a text file, one command a line, `#` starting a comment:
//   wait MS                 let MS milliseconds of program time pass
//   until MS item ID TEXT   let program time pass until a visible window with control id
//                           ID shows exactly TEXT (the rest of the line), at most MS
//   until MS changed        ... until the screen differs from what it showed before
//   until MS file PATH      ... until a file exists at PATH (another program's signal)
//                           A condition still false after MS is reported on stderr and
//                           the script goes on.
//   tap X Y                 stylus down and up at screen pixel (X, Y)
//   drag X1 Y1 X2 Y2        stylus down, a few moves, up
//   key SPEC                a key press and release: escape, enter, tab, left, right, up,
//                           down, space, backspace, home, end, pageup, pagedown, f1 (help),
//                           a..z, 0..9, each with optional ctrl+ and shift+ before it
//   command ID              WM_COMMAND (ID, 0) to the foreground program's window
//   focus out | focus in    another program comes to the front / this one comes back
//   shot PATH               the whole screen as a PNG (PATH relative to the current
//                           directory; the rest of the line, so it may hold spaces)
//   close                   WM_CLOSE to the foreground program's window
// Every command but `shot` ends once every thread of the program waits with nothing left
// to do, so the next one acts on what the screen shows.
// The script starts once the program's first top-level window is shown and active. The
// whole file is read first: a malformed line is reported on stderr as
// "FILE:LINE: message" and then no command of the script runs; the program goes on.
#include <functional>

#include "host/surface.h"
#include "platform/types.h"

namespace platform {

// The two entry styles: the tuner's wide WinMain and the launcher's narrow one.
using WideWinMain = int (*)(HINSTANCE, HINSTANCE, LPWSTR, int);
using NarrowWinMain = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

// What main() calls. Makes argv[1..] the command line, picks window or headless mode,
// lets the shell start with the program's first window, runs `winMain` on the program's
// own (user-interface) thread while this thread shows the screen or, headless, plays the
// host script; returns winMain's result once it has returned (the window then closes).
// SIGINT and SIGTERM, like the window's close button, send WM_CLOSE to the foreground
// program's window so that it ends in order; a second one more than 5 s after the first
// (or one with no window to close) ends the process at once with status 1.
// Call once per process, from the main thread.
int RunProgram(int argc, char** argv, WideWinMain winMain);
// The narrow entry is the desktop launcher's: it owns no window, so it gets no handheld
// screen and no socket for other programs; its message boxes make their own windows.
int RunProgram(int argc, char** argv, NarrowWinMain winMain);

namespace host {

// Called on a host thread with the screen as it is after a change; a burst of changes
// may come as one call. Runs while RunProgram runs, in both modes. An empty function
// removes the callback. The callback must not block for long: it delays later frames.
using ScreenCallback = std::function<void(const Surface&)>;
void OnScreenChanged(ScreenCallback callback);

}  // namespace host
}  // namespace platform
