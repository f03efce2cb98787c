// SHSipInfo, SipShowIM, SHHandleWMActivate, SHHandleWMSettingChange, SHInitExtraControls.
#include "host/shell.h"
#include "platform/shell.h"
#include "screen_layout.h"
#include "shell_core.h"

using namespace platform::shell;

BOOL SHSipInfo(UINT action, UINT /*param*/, LPVOID info, UINT /*winIni*/) {
  auto* sip = static_cast<SIPINFO*>(info);
  // The size must match exactly and is checked for both actions, so the caller sets cbSize even
  // when it only wants to read the state.
  if (sip == nullptr || sip->cbSize != sizeof(SIPINFO)) return FALSE;
  Shell& shell = Shell::Get();
  if (action == SPI_GETSIPINFO) {
    const ScreenLayout layout = CurrentLayout();
    const bool up = shell.PanelUp();
    sip->fdwFlags = (up ? SIPF_ON : SIPF_OFF) | SIPF_DOCKED;
    // The panel state is read once above, so the flags and the visible rectangle in one answer
    // agree with each other.
    sip->rcVisibleDesktop = layout.VisibleDesktop(up);
    sip->rcSipRect = layout.inputPanel;
    sip->dwImDataSize = 0;
    return TRUE;
  }
  if (action == SPI_SETSIPINFO) {
    return shell.SetPanel((sip->fdwFlags & SIPF_ON) != 0) ? TRUE : FALSE;
  }
  return FALSE;
}

BOOL SipShowIM(DWORD flags) { return Shell::Get().SetPanel((flags & SIPF_ON) != 0) ? TRUE : FALSE; }

BOOL SHHandleWMActivate(HWND /*hwnd*/, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info,
                        DWORD /*flags*/) {
  if (info == nullptr || info->cbSize != sizeof(SHACTIVATEINFO)) return FALSE;
  Shell& shell = Shell::Get();
  // The shell's own windows never really take the activation; going to or coming from
  // them changes nothing about the panel.
  if (Shell::IsShellWindow(reinterpret_cast<HWND>(lParam))) return TRUE;
  const bool up = shell.PanelUp();
  // Leaving stores the panel state in the caller's structure and coming back reads it from there,
  // so the same structure has to be passed each time. If the panel was up on leaving, fSipUp is 1
  // and the next activation raises it again.
  if (LOWORD(wParam) == WA_INACTIVE) {
    info->fActive = 0;
    info->fSipUp = up ? 1 : 0;
    info->fSipOnDeactivation = up ? 1 : 0;
    return TRUE;
  }
  info->fActive = 1;
  // A structure that starts zeroed has fSipUp 0, so the first activation lowers a raised panel.
  const bool wanted = info->fSipUp != 0;
  if (wanted != up) shell.SetPanel(wanted);
  return TRUE;
}

BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM /*lParam*/, SHACTIVATEINFO* info) {
  if (wParam != SPI_SETSIPINFO) return FALSE;
  if (info != nullptr && info->cbSize != sizeof(SHACTIVATEINFO)) return FALSE;
  if (!IsWindow(hwnd)) return FALSE;
  const bool up = Shell::Get().PanelUp();
  // Updated only while the window is active; a panel change made for another window must not
  // overwrite the state remembered for this one.
  if (info != nullptr && info->fActive != 0) info->fSipUp = up ? 1 : 0;
  return MoveToScreenRect(hwnd, CurrentLayout().FollowingPanel(up)) ? TRUE : FALSE;
}

BOOL SHInitExtraControls() {
  Install();
  return TRUE;
}
