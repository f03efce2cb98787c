#pragma once
// The handheld system's basic types, handles and macros as the program uses them.
// Wide text is 16-bit (WCHAR = char16_t, as on the handheld); the desktop launcher uses
// narrow char forms. Every slot that can carry a pointer (WPARAM, LPARAM, LRESULT, window
// longs) is pointer-sized on this host.
#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = std::uint16_t;
using COLORREF = std::uint32_t;
using HRESULT = std::int32_t;
using LPVOID = void*;
using LPCVOID = const void*;

using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque handles: distinct types so that a brush cannot be passed where a window is meant.
// The host validates every handle it is given; a null or stale one makes the call fail.
#define TW_DECLARE_HANDLE(name) \
  struct name##__;              \
  using name = name##__*
TW_DECLARE_HANDLE(HWND);
TW_DECLARE_HANDLE(HINSTANCE);
TW_DECLARE_HANDLE(HDC);
TW_DECLARE_HANDLE(HBITMAP);
TW_DECLARE_HANDLE(HBRUSH);
TW_DECLARE_HANDLE(HPEN);
TW_DECLARE_HANDLE(HFONT);
TW_DECLARE_HANDLE(HICON);
TW_DECLARE_HANDLE(HCURSOR);
TW_DECLARE_HANDLE(HACCEL);
TW_DECLARE_HANDLE(HIMAGELIST);
TW_DECLARE_HANDLE(HKEY);
TW_DECLARE_HANDLE(HWAVEIN);
TW_DECLARE_HANDLE(HRSRC);
TW_DECLARE_HANDLE(HGLOBAL);
TW_DECLARE_HANDLE(HMENU);
#undef TW_DECLARE_HANDLE
using HANDLE = void*;
using HMODULE = HINSTANCE;
// Any drawing object: bitmap, brush, pen or font.
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LONG MAKELONG(WORD low, WORD high) {
  return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high)));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(low, high)));
}
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// An integer identifier passed where a name is expected (ids below 0x10000).
inline LPCWSTR MAKEINTRESOURCE(WORD id) {
  return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id));
}
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline LPCWSTR MAKEINTATOM(ATOM atom) { return MAKEINTRESOURCE(atom); }
inline bool IS_INTRESOURCE(const void* p) {
  return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0;
}

struct RECT {
  LONG left;
  LONG top;
  LONG right;   // exclusive for fills and copies
  LONG bottom;  // exclusive for fills and copies
};
struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
