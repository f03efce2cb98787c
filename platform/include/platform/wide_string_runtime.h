#pragma once
// The run-time library's 16-bit string functions, as the handheld's C library has them.
// WCHAR is char16_t here while the host C library's wide functions take wchar_t (32-bit),
// so these are overloads beside the C library's own; a call with WCHAR text picks them.
//
// Wide literals in the program's code are plain u"..." literals; no text macro is needed.
#include <cstdarg>
#include <cstddef>

#include "platform/types.h"

std::size_t wcslen(const WCHAR* text);
WCHAR* wcscpy(WCHAR* destination, const WCHAR* source);
// Copies at most `count` characters; pads with zeros when `source` is shorter and leaves
// the result unterminated when it is not (the C contract).
WCHAR* wcsncpy(WCHAR* destination, const WCHAR* source, std::size_t count);
// Compare as unsigned 16-bit values: < 0, 0 or > 0.
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count);
// Ignores the case of the letters A to Z only (the "C" locale).
int _wcsicmp(const WCHAR* a, const WCHAR* b);
// Last / first occurrence of `c`; searching for 0 finds the terminator.
const WCHAR* wcsrchr(const WCHAR* text, WCHAR c);
WCHAR* wcsrchr(WCHAR* text, WCHAR c);
const WCHAR* wcschr(const WCHAR* text, WCHAR c);
WCHAR* wcschr(WCHAR* text, WCHAR c);
// Nonzero for '0' to '9' only.
int iswdigit(WCHAR c);

// Bounded formatted printing. Conversions: %s (16-bit text), %S (8-bit text), %c, %C,
// %d %i %u %o %x %X, %f %F %e %E %g %G %a %A, %p, %%; flags - + 0 space #, width and
// precision (also `*`); length h, l (32 bits, as on the handheld), ll and I64 (64 bits),
// L (long double), and h / l / w on %s and %c to pick 8-bit (h) or 16-bit (l, w) text.
// Numbers come out exactly as the host's printf writes them.
//
// Writes at most `count` characters and returns their number, or -1 when the whole output
// is longer than `count` (then the first `count` characters are written). The text is
// always terminated right after the last character written, so `buffer` must hold
// `count` + 1 characters, as the program's callers reserve them.
int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);
int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list arguments);
