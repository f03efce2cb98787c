// The host side of the shell: starting and stopping it, screen changes, the clock.
#include "host/windows.h"
#include "platform/shell.h"
#include "shell_core.h"
#include "time_of_day.h"

namespace platform::shell {

void Install() { Shell::Get().Install(); }
bool Start() { return Shell::Get().Start(); }
void Stop() { Shell::Get().Stop(); }
bool IsRunning() { return Shell::Get().Running(); }

void SetWindowEventForwarder(platform::windows::WindowEventHook forwarder) {
  Shell::Get().SetForwarder(std::move(forwarder));
}

// Only asks for the relayout; a caller can't count on the windows having moved when this returns.
void ScreenSizeChanged() { Shell::Get().RequestRelayout(); }

// The time is one number, so 9:30 is 9 * 60 + 30 = 570. The title is redrawn after the override is
// stored, so that the redraw can pick up the new time.
void SetClockOverride(int minutesAfterMidnight) {
  TimeOfDay::Get().SetOverride(minutesAfterMidnight);
  Shell::Get().RedrawTitle();
}

HWND TitleBarWindow() { return Shell::Get().TitleBarWindow(); }
// Gives null while the shell isn't running, without asking the bar stack.
HWND VisibleMenuBar() { return Shell::Get().Running() ? Shell::Get().Bars().Visible() : nullptr; }
HWND InputPanelWindow() { return Shell::Get().InputPanelWindow(); }
bool IsShellWindow(HWND hwnd) { return Shell::IsShellWindow(hwnd); }

}  // namespace platform::shell
