// SHInitDialog: the full-screen set-up of a dialog.
#include "platform/shell.h"
#include "screen_layout.h"
#include "shell_core.h"

using namespace platform::shell;

BOOL SHInitDialog(SHINITDLGINFO* info) {
  if (info == nullptr || (info->dwMask & SHIDIM_FLAGS) == 0 || !IsWindow(info->hDlg)) {
    return FALSE;
  }
  Shell& shell = Shell::Get();
  const DWORD flags = info->dwFlags;
  HWND dialog = info->hDlg;
  // The panel goes down first: the sizes below depend on it.
  if ((flags & SHIDIF_SIPDOWN) != 0 && shell.PanelUp()) shell.SetPanel(false);
  const ScreenLayout layout = CurrentLayout();
  // The sizing flags are ranked, not combined: the first branch that fits wins, and with none of
  // them set the dialog keeps its position and size.
  if ((flags & SHIDIF_SIZEDLGFULLSCREEN) != 0) {
    MoveToScreenRect(dialog, layout.fullScreen);
  } else if ((flags & SHIDIF_FULLSCREENNOMENUBAR) != 0) {
    MoveToScreenRect(dialog, layout.workArea);
  } else if ((flags & SHIDIF_SIZEDLG) != 0) {
    MoveToScreenRect(dialog, layout.FollowingPanel(shell.PanelUp()));
  }
  // Runs without the flag too, which takes back a button that an earlier call asked for.
  shell.Done().Set(dialog, (flags & SHIDIF_DONEBUTTON) != 0);
  shell.RedrawTitle();
  if ((flags & SHIDIF_EMPTYMENU) != 0) {
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = dialog;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    // The result is not looked at, so the dialog set-up reports TRUE even if no bar could be made.
    SHCreateMenuBar(&bar);
  }
  return TRUE;
}
