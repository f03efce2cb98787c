/*
 * Scans zero-terminated 16-bit strings one unit at a time, with no locale and no view of surrogate
 * pairs. The comparisons share one helper that subtracts the first unequal units, so order is by
 * unit value. The non-const searches run the const ones and cast the result back.
 */
#include "platform/wide_string_runtime.h"

namespace {

WCHAR FoldAscii(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c; }

int Difference(WCHAR a, WCHAR b) { return static_cast<int>(a) - static_cast<int>(b); }

}  // namespace

std::size_t wcslen(const WCHAR* text) {
  const WCHAR* end = text;
  while (*end != 0) ++end;
  return static_cast<std::size_t>(end - text);
}

WCHAR* wcscpy(WCHAR* destination, const WCHAR* source) {
  WCHAR* out = destination;
  while ((*out++ = *source++) != 0) {
  }
  return destination;
}

WCHAR* wcsncpy(WCHAR* destination, const WCHAR* source, std::size_t count) {
  std::size_t i = 0;
  // A source of `count` or more characters leaves no terminator; a shorter one is padded with
  // zeros, so "ab" with count 4 gives a, b, 0, 0.
  for (; i < count && source[i] != 0; ++i) destination[i] = source[i];
  for (; i < count; ++i) destination[i] = 0;
  return destination;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return Difference(*a, *b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Equal units that are both zero end the comparison with 0, so nothing past the terminators is
    // read.
    if (a[i] != b[i] || a[i] == 0) return Difference(a[i], b[i]);
  }
  return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  for (;; ++a, ++b) {
    const WCHAR x = FoldAscii(*a);
    const WCHAR y = FoldAscii(*b);
    if (x != y || x == 0) return Difference(x, y);
  }
}

const WCHAR* wcsrchr(const WCHAR* text, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++text) {
    // Tested before the end check, so a search for 0 finds the terminator itself.
    if (*text == c) found = text;
    if (*text == 0) return found;
  }
}

WCHAR* wcsrchr(WCHAR* text, WCHAR c) {
  return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(text), c));
}

const WCHAR* wcschr(const WCHAR* text, WCHAR c) {
  for (;; ++text) {
    if (*text == c) return text;
    if (*text == 0) return nullptr;
  }
}

WCHAR* wcschr(WCHAR* text, WCHAR c) {
  return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(text), c));
}

int iswdigit(WCHAR c) { return (c >= u'0' && c <= u'9') ? 1 : 0; }
