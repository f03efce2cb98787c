#include "framework/wide_string.h"

#include <cstdarg>
#include <cstring>
#include <functional>

#include "platform/kernel.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/wide_string_runtime.h"
#include "platform/windows.h"

namespace {

// The narrow launcher lets the system copy its strings into a fixed block of this many
// characters (plus the terminator), and the block keeps that size afterwards.
constexpr std::size_t kNarrowStringRoom = 1024;

// A path longer than this is not one the host can run a program from.
constexpr DWORD kLongestModulePath = 65536;

template <class Char>
std::size_t LengthOf(const Char* text) {
  if constexpr (std::is_same_v<Char, WCHAR>) {
    return wcslen(text);
  } else {
    return std::strlen(text);
  }
}

template <class Char>
void CopyCharacters(Char* destination, const Char* source, std::size_t count) {
  std::memcpy(destination, source, count * sizeof(Char));
}

}  // namespace

template <class Char>
Char* BasicWideString<Char>::Sentinel() {
  // Read-only storage: a stray write through an empty string faults at once instead of
  // quietly giving every empty string some text.
  static const Char empty = 0;
  return const_cast<Char*>(&empty);
}

template <class Char>
BasicWideString<Char>::BasicWideString() : text(Sentinel()) {}

template <class Char>
BasicWideString<Char>::BasicWideString(const Char* source) : text(Sentinel()) {
  Assign(source);
}

template <class Char>
BasicWideString<Char>::~BasicWideString() {
  BasicWideString::FreeBuffer();
}

template <class Char>
void BasicWideString<Char>::FreeBuffer() {
  if (!OwnsBlock()) return;
  platform::Free(text);
  text = Sentinel();
}

template <class Char>
const Char* BasicWideString<Char>::Clear() {
  if (OwnsBlock()) FreeBuffer();
  return text;
}

template <class Char>
Char* BasicWideString<Char>::Resize(std::size_t byteCount) {
  if (byteCount == 0) {
    Clear();
    return text;
  }
  // Whole characters only, so that the terminator written below always fits.
  const std::size_t characters = (byteCount + sizeof(Char) - 1) / sizeof(Char);
  const std::size_t bytes = characters * sizeof(Char);
  if (!OwnsBlock()) {
    void* block = platform::Malloc(bytes);
    if (block == nullptr) return text;
    text = static_cast<Char*>(block);
    text[0] = 0;
    return text;
  }
  void* block = platform::Realloc(text, bytes);
  if (block == nullptr) {
    // The old block is still ours; the string becomes empty, as for any failed allocation.
    Clear();
    return text;
  }
  text = static_cast<Char*>(block);
  // A shrunk block may have lost its terminator; the last character is outside the kept
  // text when the block grew, so this never cuts what was asked to be kept.
  text[characters - 1] = 0;
  return text;
}

template <class Char>
Char* BasicWideString<Char>::Reserve(std::size_t n) {
  if (n == 0) {
    Clear();
    return text;
  }
  return Resize((n + 1) * sizeof(Char));
}

template <class Char>
bool BasicWideString<Char>::Overlaps(const Char* p) const {
  if (!OwnsBlock() || p == nullptr) return false;
  const std::less_equal<const Char*> notAfter;
  return notAfter(text, p) && notAfter(p, text + Length());
}

template <class Char>
BasicWideString<Char>& BasicWideString<Char>::Assign(const Char* source) {
  if (source == nullptr || source[0] == 0) {
    Clear();
    return *this;
  }
  if (Overlaps(source)) {
    // Reserving would move or cut the text being copied: copy it aside first.
    BasicWideString copy(source);
    TakeFrom(copy);
    return *this;
  }
  const std::size_t length = LengthOf(source);
  Reserve(length);
  if (OwnsBlock()) CopyCharacters(text, source, length + 1);
  return *this;
}

template <class Char>
BasicWideString<Char>& BasicWideString<Char>::Assign(const BasicWideString& other) {
  if (&other == this) return *this;
  if (other.IsEmpty()) {
    Clear();
    return *this;
  }
  return Assign(other.text);
}

template <class Char>
const Char* BasicWideString<Char>::TakeFrom(BasicWideString& other) {
  if (&other == this) return Sentinel();
  if (OwnsBlock()) FreeBuffer();
  text = other.text;
  other.text = Sentinel();
  return other.text;
}

template <class Char>
const Char* BasicWideString<Char>::Append(const Char* source) {
  if (source == nullptr || source[0] == 0) return text;
  if (Overlaps(source)) {
    const BasicWideString copy(source);
    if (copy.IsEmpty()) {
      Clear();  // no room for the copy: fail as a failed growth would
      return text;
    }
    return Append(copy.text);
  }
  const std::size_t length = Length();
  const std::size_t added = LengthOf(source);
  Resize((length + added + 1) * sizeof(Char));
  if (OwnsBlock()) CopyCharacters(text + length, source, added + 1);
  return text;
}

template <class Char>
int BasicWideString<Char>::LoadString(UINT id) {
  const HINSTANCE module = GetModuleHandle(nullptr);
  if constexpr (std::is_same_v<Char, WCHAR>) {
    // The zero-buffer form hands back a pointer into the read-only string table. The text
    // is not terminated; its length is the 16-bit word stored just before it.
    LPCWSTR stored = nullptr;
    ::LoadString(module, id, reinterpret_cast<LPWSTR>(&stored), 0);
    const std::size_t length = stored == nullptr ? 0 : static_cast<WORD>(stored[-1]);
    if (length == 0) {
      Clear();
      return 0;
    }
    Reserve(length);
    if (!OwnsBlock()) return 0;
    CopyCharacters(text, stored, length);
    text[length] = 0;
    return static_cast<int>(length);
  } else {
    Reserve(kNarrowStringRoom);
    if (!OwnsBlock()) return 0;
    const int length = ::LoadString(module, id, text, static_cast<int>(kNarrowStringRoom));
    if (length <= 0) {
      Clear();
      return 0;
    }
    return length;
  }
}

template <class Char>
bool BasicWideString<Char>::LoadModulePath() {
  // A path cut at the end of a short buffer names some other file (the wake-up registration
  // would then be dropped as stale), so the buffer grows until the whole path fits.
  for (DWORD room = MAX_PATH; room <= kLongestModulePath; room *= 2) {
    Reserve(room - 1);
    if (!OwnsBlock()) return false;
    const DWORD length = GetModuleFileName(nullptr, text, room);
    if (length == 0) break;
    if (length < room) return true;
  }
  Clear();
  return false;
}

template <class Char>
bool BasicWideString<Char>::LoadCommandLine() {
  if constexpr (std::is_same_v<Char, WCHAR>) {
    Assign(GetCommandLine());
  } else {
    Assign(GetCommandLineA());
  }
  return true;
}

template <class Char>
const Char* BasicWideString<Char>::LoadWindowText(
    HWND window) requires std::is_same_v<Char, WCHAR> {
  const int length = GetWindowTextLength(window);
  if (length <= 0) {
    Clear();
    return text;
  }
  Reserve(static_cast<std::size_t>(length));
  if (!OwnsBlock()) return text;
  if (GetWindowText(window, text, length + 1) <= 0) Clear();
  return text;
}

template <class Char>
const Char* BasicWideString<Char>::Format(std::size_t maxChars, const Char* format,
                                          ...) requires std::is_same_v<Char, WCHAR> {
  BasicWideString printed;
  printed.Reserve(maxChars);
  if (!printed.OwnsBlock()) {
    Clear();
    return text;
  }
  va_list arguments;
  va_start(arguments, format);
  const int written = _vsnwprintf(printed.text, maxChars, format, arguments);
  va_end(arguments);
  if (written < 0) {
    Clear();
  } else {
    TakeFrom(printed);
  }
  return text;
}

template <class Char>
std::size_t BasicWideString<Char>::Length() const {
  return LengthOf(text);
}

template class BasicWideString<WCHAR>;
template class BasicWideString<char>;
