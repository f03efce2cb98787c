#pragma once
// Drawing: device contexts, bitmaps, brushes, pens, fonts, text, icons and image lists,
// with the handheld's names and numbers. Pixels are 32-bit surfaces (see host/surface.h);
// colours at the call boundary are COLORREF (0x00BBGGRR).
//
// Every handle is checked: a null or stale one makes the call fail with its error result.
// GetDC / ReleaseDC / BeginPaint belong to the window system, which makes its DCs with
// platform::drawing::CreateTargetDC (host/drawing.h) and frees them with DeleteDC.
#include <cstdint>

#include "platform/types.h"

// The drawing handles form one family: any of them converts to HGDIOBJ, and an HGDIOBJ
// comes back to its kind with static_cast, as the program's code expects of them.
struct HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};

// SelectObject's error result: all bits set.
inline HGDIOBJ const HGDI_ERROR = reinterpret_cast<HGDIOBJ>(~std::uintptr_t{0});
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Pens.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Raster operation: the only one supported is the plain copy.
constexpr DWORD SRCCOPY = 0x00CC0020;

// DrawText formats.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;

// Font weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_EXTRABOLD = 800;
constexpr int LF_FACESIZE = 32;

// Images.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0;
constexpr UINT LR_DEFAULTSIZE = 0x40;
constexpr UINT ILD_NORMAL = 0x0;
constexpr UINT ILD_TRANSPARENT = 0x1;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct BITMAP {
  LONG bmType;  // 0
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;  // bytes per row, a multiple of 2
  WORD bmPlanes;      // 1
  WORD bmBitsPixel;   // 32, or 1 for monochrome bitmaps
  LPVOID bmBits;      // null: device bitmaps do not expose their bits
};

struct LOGFONT {
  LONG lfHeight;  // > 0 cell height in pixels, < 0 character (em) height, 0 default
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;  // 0 = normal (400)
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

// The desktop launcher's narrow form.
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// Device contexts. A memory DC starts with a shared 1 x 1 monochrome bitmap selected;
// every new DC has a 1-pixel black pen, the white brush, the system font, black text on a
// white background and the opaque background mode. `ref` may be null (the screen).
HDC CreateCompatibleDC(HDC ref);
BOOL DeleteDC(HDC hdc);

// Objects.
HBITMAP CreateCompatibleBitmap(HDC ref, int width, int height);  // 32-bit, zero-filled
HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR id);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFontIndirect(const LOGFONTA* font);
HGDIOBJ GetStockObject(int index);
// Returns the displaced object of the same kind, or HGDI_ERROR: a bitmap goes only into a
// memory DC and into one memory DC at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// FALSE for null, stale or still-selected objects; stock objects are kept (TRUE).
BOOL DeleteObject(HGDIOBJ object);
// A bitmap fills BITMAP, a font LOGFONT; bytes written, 0 on error; null buffer = size.
int GetObject(HGDIOBJ object, int bufferSize, LPVOID buffer);

// Drawing. Coordinates are the DC's; right and bottom edges are exclusive.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y);

// Text.
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
// Returns the height of the text (with DT_VCENTER / DT_BOTTOM: from rect->top to the
// bottom of the text), 0 on failure. `length` -1 means the text is terminated.
int DrawText(HDC hdc, LPCWSTR text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int length, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);

// Icons.
HICON LoadIcon(HINSTANCE instance, LPCWSTR id);
HANDLE LoadImage(HINSTANCE instance, LPCWSTR id, UINT type, int cx, int cy, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

// Image lists.
HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCWSTR id, int cx, int grow, COLORREF mask,
                               UINT type, UINT flags);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
BOOL ImageList_Destroy(HIMAGELIST list);
