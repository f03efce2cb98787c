#pragma once
// The handheld's screen furniture and the shell calls that go with it: the 26-pixel title
// bar across the top (the foreground program's title, a clock, the "ok" button of a dialog
// that asked for one), the 26-pixel menu bar across the bottom built from menu-bar
// resources, the input panel above the menu bar, the full-screen dialog set-up, the
// activation and setting-change helpers, and accelerator tables.
//
// The shell's windows are top-level windows of this process, made by the thread that
// starts the shell (the program's user-interface thread): that thread's message loop
// paints them and runs their input. They never keep the activation: a program window
// takes it back when one of them gets it.
//
// Screen layout for a W x H screen (240 x 320 by default):
//   title bar        rows 0 .. 25
//   work area        (0, 26) - (W, H): where CW_USEDEFAULT puts top-level windows
//   input panel      the 80 rows just above the menu bar, shown while the panel is up
//   menu bar         the last 26 rows
// Structure size fields hold this host's own sizeof.
#include "platform/resources.h"
#include "platform/types.h"
#include "platform/windows.h"

// ---- Menu bar ------------------------------------------------------------------------
struct SHMENUBARINFO {
  DWORD cbSize;        // sizeof(SHMENUBARINFO)
  HWND hwndParent;     // receives the buttons' WM_COMMAND
  DWORD dwFlags;       // SHCMBF_*
  UINT nToolBarId;     // RCDATA menu-bar record
  HINSTANCE hInstRes;  // module holding the record and the captions
  int nBmpId;          // button images: not supported, must be 0 for image buttons
  int cBmpImages;
  HWND hwndMB;  // out: the menu bar's window
};
constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;  // no input-panel button on the bar

// Fields of the menu-bar record's buttons.
constexpr short I_IMAGENONE = -2;
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;

// Makes the bar from the RCDATA record nToolBarId (16-bit words: menu id, button count,
// then per button image, command, state, style, caption string id, data, submenu index),
// or an empty bar with SHCMBF_EMPTYBAR. The bar lies over the last 26 rows, above the
// program's windows; the most recently made live bar is the one shown. Pressing a text
// button sends WM_COMMAND (command, high word 0, lParam 0) to hwndParent. The bar goes
// with DestroyWindow, or when hwndParent (or its top-level window) is destroyed. TRUE and
// hwndMB, or FALSE (wrong size, parent not a window, record missing or malformed).
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

// ---- Input panel ---------------------------------------------------------------------
struct SIPINFO {
  DWORD cbSize;           // sizeof(SIPINFO)
  DWORD fdwFlags;         // SIPF_ON while the panel is up
  RECT rcVisibleDesktop;  // below the title bar down to the panel's top, or to the
                          // screen's bottom edge (menu bar included) with the panel down
  RECT rcSipRect;         // where the panel is (or would be)
  DWORD dwImDataSize;
  LPVOID pvImData;
};
constexpr DWORD SIPF_OFF = 0x0;
constexpr DWORD SIPF_ON = 0x1;
constexpr DWORD SIPF_DOCKED = 0x2;
constexpr DWORD SIPF_LOCKED = 0x4;
constexpr UINT SPI_SETSIPINFO = 224;
constexpr UINT SPI_GETSIPINFO = 225;

// SPI_GETSIPINFO fills the record; SPI_SETSIPINFO raises or lowers the panel as its
// fdwFlags say and then sends WM_SETTINGCHANGE (wParam SPI_SETSIPINFO, lParam 0) to every
// top-level window. FALSE for another action, a null record or a wrong size.
BOOL SHSipInfo(UINT action, UINT param, LPVOID info, UINT winIni);
// Raises (SIPF_ON) or lowers (SIPF_OFF) the panel, as SPI_SETSIPINFO does.
BOOL SipShowIM(DWORD flags);

// ---- Full-screen dialogs -------------------------------------------------------------
struct SHINITDLGINFO {
  DWORD dwMask;  // SHIDIM_FLAGS: dwFlags is valid
  HWND hDlg;
  DWORD dwFlags;
};
constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;           // "ok" in the title bar: WM_COMMAND IDOK
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;              // visible desktop (less the menu bar
                                                      // while the panel is down)
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;    // below the title bar, above the menu bar
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;              // lower the panel first
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;  // below the title bar to the bottom edge
constexpr DWORD SHIDIF_EMPTYMENU = 0x0020;            // give the dialog an empty menu bar

// Applies the flags to the dialog; sizes are in the parent's client coordinates for a
// child dialog. The "ok" button shows while the dialog is visible and belongs to the
// active top-level window; pressing it posts WM_COMMAND (IDOK, 0) to the dialog. Calling
// again without SHIDIF_DONEBUTTON withdraws the button. FALSE for a null record, a mask
// without SHIDIM_FLAGS or a dialog that is not a window.
BOOL SHInitDialog(SHINITDLGINFO* info);

// ---- Activation and setting changes --------------------------------------------------
struct SHACTIVATEINFO {
  DWORD cbSize;  // sizeof(SHACTIVATEINFO); the rest zero at first, then the shell's
  HWND hwndLastFocus;
  UINT fSipUp : 1;
  UINT fSipOnDeactivation : 1;
  UINT fActive : 1;
  UINT fReserved : 29;
};

// For WM_ACTIVATE: deactivation records the panel state in the record; activation puts
// the panel back the way it was recorded. FALSE for a null record or a wrong size.
BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info, DWORD flags);
// For WM_SETTINGCHANGE with SPI_SETSIPINFO: moves hwnd over the visible desktop (less the
// menu bar's 26 rows while the panel is down), which sends it WM_SIZE, and records the
// panel state while the window is active. The record may be null. FALSE for other
// settings, a wrong record size or a window that does not exist.
BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info);

// The program's one shell initialisation call: makes the shell start with the program's
// first top-level window. Always TRUE.
BOOL SHInitExtraControls();

// ---- Accelerators --------------------------------------------------------------------
// The table RT_ACCELERATOR `id` of the program's module; null when missing or malformed
// or for another module. Every call gives a new handle.
HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR id);
// A table holding a copy of the entries; null for no entries.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
// FALSE for a null or stale handle.
BOOL DestroyAcceleratorTable(HACCEL table);
// On a WM_KEYDOWN matching an FVIRTKEY entry (its key, and Ctrl, Shift and Alt held
// exactly as FCONTROL, FSHIFT and FALT say, by GetKeyState), or a WM_CHAR matching an
// entry without FVIRTKEY, sends WM_COMMAND (command, high word 1, lParam 0) to `hwnd` and
// returns nonzero, whichever window the message was for. Otherwise 0.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);
