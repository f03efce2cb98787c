#pragma once
// The built-in controls: STATIC, BUTTON, COMBOBOX and the common controls
// "msctls_progress32" and "msctls_trackbar32", with the handheld's names and numbers.
//
// They are system classes: dialog templates (by atom or name), CreateWindowEx and
// GetClassInfo find them without any registration call by the program, GetClassInfo reports
// their real procedures, and replacing a control's procedure with SetWindowLong(GWL_WNDPROC)
// gives back a procedure CallWindowProc can run.
//
// Host decisions worth knowing:
// - Controls paint only in WM_PAINT, inside BeginPaint / EndPaint, and paint their whole
//   client area (WM_ERASEBKGND does nothing and answers 1).
// - STATIC and the trackbar take their background brush from their parent's answer to
//   WM_CTLCOLORSTATIC (the text colour the parent sets on the DC in that message is kept);
//   without an answer they are drawn black on white.
// - A BUTTON sends itself BM_SETSTATE through its current window procedure whenever the
//   stylus or the Space key presses or releases it, and reads its style at every paint.
// - A drop-down COMBOBOX keeps the height of its edit field; the template height is the
//   height of the open list, which is a child of the combo box's parent laid over its
//   siblings while open.
// - The trackbar is horizontal only.
#include "platform/types.h"
#include "platform/windows.h"

// ---- Class names ------------------------------------------------------------------------
inline constexpr const WCHAR* WC_STATIC = u"STATIC";
inline constexpr const WCHAR* WC_BUTTON = u"BUTTON";
inline constexpr const WCHAR* WC_COMBOBOX = u"COMBOBOX";
inline constexpr const WCHAR* PROGRESS_CLASS = u"msctls_progress32";
inline constexpr const WCHAR* TRACKBAR_CLASS = u"msctls_trackbar32";

// ---- Dialog codes (WM_GETDLGCODE) --------------------------------------------------------
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// ---- STATIC ------------------------------------------------------------------------------
constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
constexpr DWORD SS_BITMAP = 0x0E;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_NOTIFY = 0x100;

constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;  // wParam IMAGE_BITMAP / IMAGE_ICON, lParam handle
constexpr UINT STM_GETIMAGE = 0x0173;  // wParam IMAGE_BITMAP / IMAGE_ICON

// ---- BUTTON ------------------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;  // wParam TRUE pressed, FALSE released
constexpr UINT BM_SETSTYLE = 0x00F4;  // wParam style, lParam redraw
constexpr UINT BM_CLICK = 0x00F5;

constexpr LRESULT BST_UNCHECKED = 0x0;
constexpr LRESULT BST_PUSHED = 0x4;
constexpr LRESULT BST_FOCUS = 0x8;

constexpr WORD BN_CLICKED = 0;

// Owner drawing: what a BS_OWNERDRAW button sends its parent with WM_DRAWITEM.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_FOCUS = 0x10;

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

// ---- COMBOBOX ----------------------------------------------------------------------------
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_SORT = 0x100;

constexpr UINT CB_ADDSTRING = 0x0143;     // lParam text; index added at
constexpr UINT CB_DELETESTRING = 0x0144;  // wParam index; count left
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;  // wParam index, lParam buffer; length
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;  // wParam index (-1 = end), lParam text
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;     // wParam index (-1 = none); the index or CB_ERR
constexpr UINT CB_SHOWDROPDOWN = 0x014F;  // wParam TRUE open, FALSE close
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;

constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;

constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;

// ---- Progress bar ------------------------------------------------------------------------
constexpr DWORD PBS_SMOOTH = 0x1;
constexpr DWORD PBS_VERTICAL = 0x4;

constexpr UINT PBM_SETRANGE = WM_USER + 1;    // lParam MAKELPARAM(min, max); old range
constexpr UINT PBM_SETPOS = WM_USER + 2;      // wParam position, clamped; old position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;    // wParam signed step; old position
constexpr UINT PBM_SETSTEP = WM_USER + 4;     // wParam step; old step
constexpr UINT PBM_STEPIT = WM_USER + 5;      // one step, wrapping at the end; old position
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam min, lParam max; old range
constexpr UINT PBM_GETRANGE = WM_USER + 7;    // wParam TRUE low / FALSE high, lParam PBRANGE*
constexpr UINT PBM_GETPOS = WM_USER + 8;

struct PBRANGE {
  int iLow;
  int iHigh;
};

// ---- Trackbar ----------------------------------------------------------------------------
constexpr DWORD TBS_HORZ = 0x0;
constexpr DWORD TBS_AUTOTICKS = 0x1;
constexpr DWORD TBS_VERT = 0x2;
constexpr DWORD TBS_TOP = 0x4;
constexpr DWORD TBS_BOTH = 0x8;
constexpr DWORD TBS_NOTICKS = 0x10;

constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;        // wParam redraw, lParam position (clamped)
constexpr UINT TBM_SETRANGE = WM_USER + 6;      // wParam redraw, lParam MAKELONG(min, max)
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;   // wParam redraw, lParam min
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;   // wParam redraw, lParam max
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;   // wParam frequency
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;  // lParam size; old size
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;  // lParam size; old size
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;    // lParam RECT*
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;  // lParam RECT*

// Low word of WM_HSCROLL's wParam; the high word carries the position for the thumb codes.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;
