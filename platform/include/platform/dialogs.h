#pragma once
// Dialogs made from templates and the dialog manager, with the handheld's names and numbers.
//
// A dialog is a window of the dialog class whose procedure is DefDlgProc: every message
// goes first to the dialog procedure kept in the DWL_DLGPROC slot, from the first message
// of the dialog's life (WM_CREATE) on; a FALSE answer gets the default dialog processing.
// For WM_INITDIALOG and the WM_CTLCOLOR* messages the answer itself is the result; for the
// others a TRUE answer makes the DWL_MSGRESULT slot the result.
//
// Host decisions worth knowing:
// - Dialog units are converted with the template font (DS_SETFONT; the system font
//   otherwise) made at 96 dots per inch: base units are its average character width and
//   its height, and each of x, y, cx and cy becomes MulDiv(units, base, 4 or 8), rounded
//   to the nearest pixel. MapDialogRect converts the same way.
// - Controls get their template id as a 16-bit number (an unnamed control, -1, is 0xFFFF).
// - A control that cannot be created (an unknown class, say) fails the whole dialog.
// - The dialog keeps the template font and deletes it when it is destroyed.
// - Default processing erases the background with the brush the dialog procedure answers
//   for WM_CTLCOLORDLG (white without one), answers WM_CTLCOLORSTATIC and the other
//   WM_CTLCOLOR* messages with the white brush and black text, turns WM_CLOSE into
//   WM_COMMAND IDCANCEL, and gives the focus it receives to its first tab stop.
#include "platform/controls.h"
#include "platform/types.h"
#include "platform/windows.h"

// The template as the resource stores it; items follow, DWORD-aligned.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;  // number of items
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATE = const DLGTEMPLATE*;

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The default push button.
constexpr UINT DM_GETDEFID = WM_USER + 0;  // MAKELONG(id, DC_HASDEFID)
constexpr UINT DM_SETDEFID = WM_USER + 1;  // wParam id
constexpr WORD DC_HASDEFID = 0x534B;

// `dialogTemplate` points at a whole RT_DIALOG template. The dialog is created hidden unless
// its template style has WS_VISIBLE; WM_INITDIALOG (wParam: the first tab stop, lParam:
// `param`) reaches the dialog procedure before this returns, and a TRUE answer gives that
// control the focus. Null on failure.
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent,
                               DLGPROC dialogProc, LPARAM param);
// The same from the RT_DIALOG resource `templateName` (an integer id or "#n").
HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                       LPARAM param);

LRESULT DefDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// For a message to hDlg or any window inside it: Escape becomes WM_COMMAND IDCANCEL to the
// dialog, Enter WM_COMMAND with the focused push button's id (else the default id, IDOK
// unless DM_SETDEFID said otherwise), Tab and Shift+Tab move the focus among the tab stops,
// the arrow keys within the group, unless the focus control asks for those keys in
// WM_GETDLGCODE; everything else is translated and dispatched. TRUE for all of them, FALSE
// (nothing done) for messages of other windows.
BOOL IsDialogMessage(HWND hDlg, MSG* msg);

// Dialog units to pixels, as the dialog's template was converted. FALSE for a window that
// is not a dialog.
BOOL MapDialogRect(HWND hDlg, RECT* rect);

// The next (or previous) visible, enabled control with WS_TABSTOP after `control`, wrapping
// around; with a null control the first (or last) one. `control` itself when it is the only
// one; null when there is none.
HWND GetNextDlgTabItem(HWND hDlg, HWND control, BOOL previous);
// The next (or previous) visible, enabled control in `control`'s group (from a WS_GROUP
// control up to the next one), wrapping around within the group.
HWND GetNextDlgGroupItem(HWND hDlg, HWND control, BOOL previous);

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT message, WPARAM wParam, LPARAM lParam);
