#pragma once
// The shell's host side: starting and stopping the screen furniture with the program, and
// what the presenter and tests ask of it (the handheld's shell calls are in platform/shell.h).
#include "host/windows.h"
#include "platform/shell.h"
#include "platform/types.h"

namespace platform::shell {

constexpr int kTitleBarHeight = 26;
constexpr int kMenuBarHeight = 26;
constexpr int kInputPanelHeight = 80;

// Makes the shell start by itself, on that window's thread, when the first top-level
// program window is shown (and installs the shell's window-event hook). Call before the
// program's windows appear; SHInitExtraControls does it too. The shell also starts when a
// menu bar is made or the panel is set.
void Install();
// Makes the shell's windows now, on the calling thread, and sets the work area. True when
// running (also when it ran already).
bool Start();
// Destroys the shell's windows and every menu bar, lowers the panel, forgets the "ok"
// dialogs, gives the whole screen back as work area and stops the automatic start (until
// Install). Call on the thread that started the shell.
void Stop();
bool IsRunning();

// The shell owns the window system's event hook; whoever else wants the events (the
// presenter) gets them through here, after the shell has seen them.
void SetWindowEventForwarder(platform::windows::WindowEventHook forwarder);

// After platform::windows::SetScreenSize: lays the bars out again, sets the work area and
// sends WM_SETTINGCHANGE (SPI_SETSIPINFO) to the top-level windows so that they follow.
// Callable from any thread (the work is done by the shell's thread). The shell also
// notices a new screen size by itself the next time its title bar paints.
void ScreenSizeChanged();

// The clock shows this time (minutes after midnight) instead of the real time of day;
// a negative value goes back to real time. For reproducible screenshots.
void SetClockOverride(int minutesAfterMidnight);

// The shell's windows, null while not running: the title bar, the menu bar now shown
// (a program's, or the shell's own empty one), the input panel.
HWND TitleBarWindow();
HWND VisibleMenuBar();
HWND InputPanelWindow();
bool IsShellWindow(HWND hwnd);

}  // namespace platform::shell
