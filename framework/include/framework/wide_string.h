#pragma once
// The program's growable string. One field: a pointer to zero-terminated text. An empty
// string points at one shared, read-only zero character (the sentinel), so every operation
// that hands out the text pointer can hand out a valid empty text even after a failed
// allocation. A string with text owns one heap block sized exactly as asked: Reserve(n)
// makes room for n characters and the terminator, and nothing is ever doubled.
//
// The tuner uses the 16-bit form, `WideString`; the desktop launcher the 8-bit form,
// `narrow::WideString`. Both share this one template; where they differ (how a string
// resource is loaded) the difference is spelt out in LoadString.
//
// Blocks come from the run-time heap (platform::Malloc and friends), so a failed
// allocation is an ordinary result here: the string becomes empty, never null.
#include <cstddef>
#include <type_traits>

#include "platform/types.h"

template <class Char>
class BasicWideString {
 public:
  BasicWideString();
  // Like Assign(text).
  explicit BasicWideString(const Char* text);
  virtual ~BasicWideString();
  // Two strings must never own one block; values move with TakeFrom.
  BasicWideString(const BasicWideString&) = delete;
  BasicWideString& operator=(const BasicWideString&) = delete;

  // Releases the owned block (if any) and points at the sentinel; returns the sentinel.
  const Char* Clear();
  // byteCount 0 clears. From empty: a new block of byteCount bytes holding empty text.
  // Otherwise the block is reallocated to byteCount bytes with its content kept. A failed
  // allocation clears. Returns the text pointer, which callers may fill up to byteCount.
  Char* Resize(std::size_t byteCount);
  // Room for n characters plus the terminator (n = 0 clears). Returns the text pointer.
  Char* Reserve(std::size_t n);

  // Copies `source` (null or empty clears).
  BasicWideString& Assign(const Char* source);
  BasicWideString& Assign(const BasicWideString& other);
  // Takes over the other string's block, leaving the other empty. Returns the sentinel
  // (the giver's new text).
  const Char* TakeFrom(BasicWideString& other);
  // Appends `source` into a block of exactly the combined length plus the terminator.
  // Null or empty text changes nothing. Returns the text pointer.
  const Char* Append(const Char* source);

  // Loads string `id` of the program's string table. Returns its length in characters, or
  // 0 (and an empty string) when there is no such string or no room for it.
  int LoadString(UINT id);
  // The full path of the program's file; true when the system reported one.
  bool LoadModulePath();
  // The process command line (its arguments, without the program name). Always true.
  bool LoadCommandLine();

  // The window's text (empty when it has none or it cannot be read). Returns the text.
  const Char* LoadWindowText(HWND window) requires std::is_same_v<Char, WCHAR>;
  // Prints `format` with its arguments, keeping the result only when it fits in maxChars
  // characters; otherwise the string becomes empty. Returns the text pointer.
  const Char* Format(std::size_t maxChars, const Char* format,
                     ...) requires std::is_same_v<Char, WCHAR>;

  const Char* Text() const { return text; }
  operator const Char*() const { return text; }
  bool IsEmpty() const { return text[0] == 0; }
  // Characters before the terminator.
  std::size_t Length() const;
  // True when the string owns a heap block, false when it points at the sentinel.
  bool OwnsBlock() const { return text != Sentinel(); }

 protected:
  // Releases the owned block, if any, and points at the sentinel.
  virtual void FreeBuffer();

 private:
  static Char* Sentinel();
  // True when `p` points into this string's own text, which a reallocation could move.
  bool Overlaps(const Char* p) const;

  Char* text;
};

extern template class BasicWideString<WCHAR>;
extern template class BasicWideString<char>;

using WideString = BasicWideString<WCHAR>;

namespace narrow {
using WideString = BasicWideString<char>;
}  // namespace narrow
