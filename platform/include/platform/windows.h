/*
 * Declares the interface through which a program registers window classes, creates windows and
 * drives them with messages. RegisterClass ties a class name to a WNDPROC, and CreateWindowEx then
 * makes windows by that name, so registration comes first. Input, timers and posted messages
 * travel from GetMessage or PeekMessage through TranslateMessage and DispatchMessage to that
 * procedure, which hands what it does not treat to DefWindowProc; SendMessage goes to the
 * procedure without the loop. Painting follows the same path: InvalidateRect marks an area,
 * WM_PAINT reports it, and BeginPaint and EndPaint bracket the drawing. Calls taking text come as
 * a wide and a narrow overload, chosen by the pointer type.
 */
#pragma once
// Windows, window classes and messages as the handheld's system provides them: the window
// tree, per-thread message queues, sent and posted messages, timers, invalidation and
// painting, activation, focus and capture, plus the screen all windows draw on.
//
// Host decisions worth knowing:
// - No window has a non-client area: the client rectangle is the window rectangle.
// - Siblings are kept in creation order, which is also their tab order (GW_CHILD gives the
//   first created, GW_HWNDNEXT the next); later siblings lie on top. HWND_TOP moves a window
//   to the end of that order.
// - A window's update region is kept as one bounding rectangle.
// - Text messages (WM_SETTEXT, WM_GETTEXT) always carry 16-bit text; the narrow text calls
//   convert at their edge.
// - Window slots at non-negative indexes are pointer-sized and addressed by the index
//   itself (DWL_MSGRESULT 0, DWL_DLGPROC 4 and DWL_USER 8 are three separate slots).
#include <cstdint>

#include "platform/types.h"

// ---- Messages ------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Ends a message loop: PostQuitMessage asks for it and GetMessage returns 0 on it. It belongs to
// the thread's queue and not to a window, so no window procedure should wait for it.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
// Numbers from here up to 0x7FFF are for messages private to one window class; the same number may
// mean something else to another class, so they must not be broadcast.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE low word.
constexpr WORD WA_INACTIVE = 0;
// Both nonzero codes mean the window is becoming active, so a handler should compare
// LOWORD(wParam) with WA_INACTIVE and not with WA_ACTIVE alone, or activation by a click is
// missed.
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;
// Mouse message wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
// These are bits that can be set together: a drag with Shift held gives 0x0001 | 0x0004 = 0x0005.
// Test them with &, not with ==.
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
// WM_SETICON wParam.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// ---- Styles --------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit of the style word. It turns negative where a style is held as a signed LONG,
// as in CREATESTRUCT::style, so test it with & and never with > 0.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits in one: WS_BORDER | WS_DLGFRAME = 0x00800000 | 0x00400000 = 0x00C00000. A test for it
// must be (style & WS_CAPTION) == WS_CAPTION, since a plain & is also nonzero for a window with
// just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;

// Extended styles form a separate word, passed as exStyle and read through GWL_EXSTYLE. Their bits
// overlap the ordinary ones: 0x08000000 is WS_EX_NOACTIVATE here but WS_DISABLED in the style
// word.
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
// Showing or positioning such a window never activates it (the shell's bars).
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// The cast gives the lowest int, -2147483648, which no real coordinate uses, so it can stand for
// "let the system choose".
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ---- ShowWindow, SetWindowPos, GetWindow ---------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
// Same value as SW_SHOWNORMAL, so the two cannot both be case labels in one switch.
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Most of these bits switch a part of SetWindowPos off, so flags of 0 ask for move, resize,
// reorder and activation together. To resize only, pass SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE
// = 0x0016.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// Being null, this cannot be told apart from "no window given": a SetWindowPos call with a null
// insertAfter raises the window unless SWP_NOZORDER is set.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// ---- Window slots --------------------------------------------------------------------
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int DWL_MSGRESULT = 0;
// Indexes 4 and 8 are too close for byte offsets on a 64-bit host: an 8-byte pointer stored at
// byte 4 would run to byte 11 and overlap the slot at 8.
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;

// ---- Message retrieval, timers -------------------------------------------------------
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT USER_TIMER_MINIMUM = 10;

// ---- Keys ----------------------------------------------------------------------------
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
// '0'..'9' and 'A'..'Z' are their own character codes.

// ---- Cursors, metrics ----------------------------------------------------------------
constexpr WORD IDC_ARROW_ID = 32512;
// A number dressed as a pointer: 32512 is below 0x10000, so IS_INTRESOURCE recognises it. It must
// never be read as text.
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCE(IDC_ARROW_ID);
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// ---- Structures ----------------------------------------------------------------------
struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
using WNDCLASSW = WNDCLASS;

// Has the same fields as WNDCLASS except that the two names are 8-bit; being a distinct type, it
// lets the compiler pick the matching RegisterClass or GetClassInfo.
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// What WM_CREATE's lParam points to. The names are 16-bit text for every window, also for
// one created through the narrow CreateWindowEx.
struct CREATESTRUCT {
  // The last argument of CreateWindowEx, unchanged. A window procedure commonly takes its object
  // pointer from here during WM_CREATE and keeps it in GWL_USERDATA.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height precedes width and y precedes x, the reverse of CreateWindowEx's arguments, so fill
  // this structure by field name and not by position.
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using CREATESTRUCTW = CREATESTRUCT;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  // The area needing paint, in client coordinates, with right and bottom exclusive.
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// ---- Window classes ------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
ATOM RegisterClass(const WNDCLASSA* wc);
BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASS* wc);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc);
BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);

// ---- Creating and destroying ---------------------------------------------------------
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// ---- The tree ------------------------------------------------------------------------
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
HWND FindWindow(LPCWSTR className, LPCWSTR windowName);
// A null class name or title matches any. At least one argument must have a character type,
// because a call with two literal nullptrs fits both overloads and does not compile.
HWND FindWindow(LPCSTR className, LPCSTR windowName);

// ---- Slots, procedures, text ---------------------------------------------------------
LONG_PTR GetWindowLong(HWND hwnd, int index);
// Returns the slot's previous value. When replacing GWL_WNDPROC, keep that value and pass
// unhandled messages to it through CallWindowProc, or the old behaviour is lost.
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
// Needs only to forward, because GetWindowLong already returns a pointer-sized LONG_PTR on this
// host.
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) { return GetWindowLong(hwnd, index); }
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return SetWindowLong(hwnd, index, value);
}
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

BOOL SetWindowText(HWND hwnd, LPCWSTR text);
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPWSTR buffer, int maxCount);
int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount);
// The length leaves out the terminator, so a buffer for GetWindowText needs one character more.
int GetWindowTextLength(HWND hwnd);
BOOL SetDlgItemText(HWND parent, int id, LPCWSTR text);
BOOL SetDlgItemText(HWND parent, int id, LPCSTR text);
UINT GetDlgItemText(HWND parent, int id, LPWSTR buffer, int maxCount);
UINT GetDlgItemText(HWND parent, int id, LPSTR buffer, int maxCount);

// ---- Geometry and state --------------------------------------------------------------
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Starts at (0, 0), while GetWindowRect gives screen coordinates. A window at (0, 26) sized 240 x
// 268 has the window rectangle (0, 26, 240, 294) and the client rectangle (0, 0, 240, 268).
BOOL GetClientRect(HWND hwnd, RECT* rect);
// Takes a size, not the far corner: the rectangle (10, 20, 110, 60) is passed as x 10, y 20, width
// 100, height 40.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
// The result tells the earlier state, nonzero if the window was disabled before, and not whether
// the call worked.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// A null window stands for the screen. A RECT can be converted as two points with a count of 2.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
int GetSystemMetrics(int index);

// ---- Messages ------------------------------------------------------------------------
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns only after the window procedure has handled the message, so lParam may point to the
// caller's local data; with PostMessage such data would be gone by the time it is read.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
// Turns key presses into WM_CHAR messages, so it belongs before DispatchMessage in the loop, and
// after TranslateAccelerator, which may already have consumed the key.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// The top bit means the key is down, which makes the 16-bit result negative: test for < 0, because
// the lowest bit is the toggle state.
std::int16_t GetKeyState(int virtualKey);

// ---- Timers --------------------------------------------------------------------------
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Painting ------------------------------------------------------------------------
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// With one bounding rectangle kept, invalidating (0, 0, 10, 10) and then (200, 200, 210, 210)
// reports (0, 0, 210, 210), including untouched pixels between them.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
// Clears the update region as well as giving the HDC; a WM_PAINT handler that skips it and does
// not validate the area keeps getting WM_PAINT. Each call needs its EndPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
// Pairs with GetDC; an HDC from BeginPaint is given back by EndPaint instead.
int ReleaseDC(HWND hwnd, HDC hdc);

// ---- Activation, focus, capture ------------------------------------------------------
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
// The window losing the capture gets WM_CAPTURECHANGED, so drag state should be cleaned up there,
// which also covers another window taking the capture.
BOOL ReleaseCapture();
HWND GetCapture();

// IDC_ARROW is a wide pointer, so it selects this overload even in code that otherwise uses narrow
// text.
HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
