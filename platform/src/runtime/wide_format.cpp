// Bounded formatted printing into 16-bit text. The format is read here; every number is
// written by the host's own snprintf from a rebuilt narrow conversion, so digits, rounding
// and padding are exactly printf's, and only the text parts are handled by hand.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/utf.h"
#include "platform/wide_string_runtime.h"

namespace {

// Holding the list in a struct lets helpers take it by reference and keep reading it.
struct Arguments {
  va_list list;
};

enum class Length {
  kDefault,
  kChar,
  kShort,
  kLong32,
  kLong64,
  kPointerSized,
  kMax,
  kLongDouble,
  kWide
};

struct Conversion {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  Length length = Length::kDefault;
  char type = 0;

  bool LeftAligned() const { return flags.find('-') != std::string::npos; }

  // "%<flags><width>.<precision>" followed by `tail` (length modifier and type).
  std::string NarrowFormat(const char* tail) const {
    std::string format = "%" + flags;
    if (width >= 0) format += std::to_string(width);
    if (precision >= 0) format += "." + std::to_string(precision);
    return format + tail;
  }
};

template <class Value>
void AppendPrinted(std::u16string& out, const std::string& format, Value value) {
  const int size = std::snprintf(nullptr, 0, format.c_str(), value);
  if (size <= 0) return;
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), value);
  text.resize(static_cast<std::size_t>(size));
  // printf's numeric output is plain ASCII.
  for (const char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

void AppendPadded(std::u16string& out, std::u16string_view text, const Conversion& c) {
  const std::size_t width = c.width > 0 ? static_cast<std::size_t>(c.width) : 0;
  const std::size_t padding = width > text.size() ? width - text.size() : 0;
  if (!c.LeftAligned()) out.append(padding, u' ');
  out.append(text);
  if (c.LeftAligned()) out.append(padding, u' ');
}

void AppendSigned(std::u16string& out, const Conversion& c, Arguments& args) {
  long long value = 0;
  switch (c.length) {
    case Length::kChar:
      value = static_cast<signed char>(va_arg(args.list, int));
      break;
    case Length::kShort:
      value = static_cast<short>(va_arg(args.list, int));
      break;
    case Length::kLong64:
      value = va_arg(args.list, long long);
      break;
    case Length::kPointerSized:
      value = va_arg(args.list, std::intptr_t);
      break;
    case Length::kMax:
      value = static_cast<long long>(va_arg(args.list, std::intmax_t));
      break;
    default:
      value = va_arg(args.list, int);
      break;  // %d and %ld are 32 bits, as on the handheld
  }
  const char tail[] = {'l', 'l', c.type, '\0'};
  AppendPrinted(out, c.NarrowFormat(tail), value);
}

void AppendUnsigned(std::u16string& out, const Conversion& c, Arguments& args) {
  unsigned long long value = 0;
  switch (c.length) {
    case Length::kChar:
      value = static_cast<unsigned char>(va_arg(args.list, unsigned int));
      break;
    case Length::kShort:
      value = static_cast<unsigned short>(va_arg(args.list, unsigned int));
      break;
    case Length::kLong64:
      value = va_arg(args.list, unsigned long long);
      break;
    case Length::kPointerSized:
      value = va_arg(args.list, std::uintptr_t);
      break;
    case Length::kMax:
      value = static_cast<unsigned long long>(va_arg(args.list, std::uintmax_t));
      break;
    default:
      value = va_arg(args.list, unsigned int);
      break;
  }
  const char tail[] = {'l', 'l', c.type, '\0'};
  AppendPrinted(out, c.NarrowFormat(tail), value);
}

void AppendFloating(std::u16string& out, const Conversion& c, Arguments& args) {
  if (c.length == Length::kLongDouble) {
    const char tail[] = {'L', c.type, '\0'};
    AppendPrinted(out, c.NarrowFormat(tail), va_arg(args.list, long double));
  } else {
    const char tail[] = {c.type, '\0'};
    AppendPrinted(out, c.NarrowFormat(tail), va_arg(args.list, double));
  }
}

void AppendPointer(std::u16string& out, Conversion c, Arguments& args) {
  // Full-width upper-case hex, the way the handheld's library shows an address.
  const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args.list, void*));
  c.type = 'X';
  c.flags.erase(std::remove(c.flags.begin(), c.flags.end(), '#'), c.flags.end());
  if (c.precision < 0) c.precision = static_cast<int>(sizeof(void*) * 2);
  AppendPrinted(out, c.NarrowFormat("llX"), static_cast<unsigned long long>(value));
}

// %s/%S and %c/%C: the lower-case forms take 16-bit text unless `h` asks for 8-bit, the
// upper-case forms take 8-bit text unless `l` or `w` asks for 16-bit.
bool TakesNarrowText(const Conversion& c) {
  const bool upper = c.type == 'S' || c.type == 'C';
  if (c.length == Length::kShort) return true;
  if (c.length == Length::kLong32 || c.length == Length::kWide) return false;
  return upper;
}

void AppendString(std::u16string& out, const Conversion& c, Arguments& args) {
  std::u16string text;
  if (TakesNarrowText(c)) {
    const char* narrow = va_arg(args.list, const char*);
    text = platform::Utf16FromUtf8(narrow != nullptr ? narrow : "(null)");
  } else {
    const WCHAR* wide = va_arg(args.list, const WCHAR*);
    text = wide != nullptr ? std::u16string(wide) : std::u16string(u"(null)");
  }
  if (c.precision >= 0 && text.size() > static_cast<std::size_t>(c.precision)) {
    text.resize(static_cast<std::size_t>(c.precision));
  }
  AppendPadded(out, text, c);
}

void AppendCharacter(std::u16string& out, const Conversion& c, Arguments& args) {
  const int value = va_arg(args.list, int);
  // A single 8-bit character stands for itself (its byte value).
  const char16_t ch = TakesNarrowText(c) ? static_cast<char16_t>(static_cast<unsigned char>(value))
                                         : static_cast<char16_t>(value);
  AppendPadded(out, std::u16string_view(&ch, 1), c);
}

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

int ReadNumber(const WCHAR*& p) {
  int value = 0;
  for (; IsDigit(*p); ++p) {
    // Widths beyond this are nonsense; keep them from overflowing.
    if (value < 100000000) value = value * 10 + (*p - u'0');
  }
  return value;
}

Length ReadLength(const WCHAR*& p) {
  switch (*p) {
    case u'h':
      ++p;
      if (*p == u'h') {
        ++p;
        return Length::kChar;
      }
      return Length::kShort;
    case u'l':
      ++p;
      if (*p == u'l') {
        ++p;
        return Length::kLong64;
      }
      return Length::kLong32;
    case u'L':
      ++p;
      return Length::kLongDouble;
    case u'w':
      ++p;
      return Length::kWide;
    case u'j':
      ++p;
      return Length::kMax;
    case u'z':
    case u't':
      ++p;
      return Length::kPointerSized;
    case u'I':
      if (p[1] == u'6' && p[2] == u'4') {
        p += 3;
        return Length::kLong64;
      }
      if (p[1] == u'3' && p[2] == u'2') {
        p += 3;
        return Length::kLong32;
      }
      ++p;
      return Length::kPointerSized;
    default:
      return Length::kDefault;
  }
}

// Reads one conversion after its '%'; false at a format that ends inside it.
bool ReadConversion(const WCHAR*& p, Conversion& c, Arguments& args) {
  for (;; ++p) {
    if (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'0' || *p == u'#') {
      c.flags.push_back(static_cast<char>(*p));
    } else {
      break;
    }
  }
  if (*p == u'*') {
    ++p;
    const int width = va_arg(args.list, int);
    if (width < 0) {
      c.flags.push_back('-');  // a negative `*` width means left-aligned
      c.width = width == INT_MIN ? INT_MAX : -width;
    } else {
      c.width = width;
    }
  } else if (IsDigit(*p)) {
    c.width = ReadNumber(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      ++p;
      const int precision = va_arg(args.list, int);
      c.precision = precision < 0 ? -1 : precision;  // negative: as if none were given
    } else {
      c.precision = ReadNumber(p);
    }
  }
  c.length = ReadLength(p);
  if (*p == 0) return false;
  c.type = *p < 0x80 ? static_cast<char>(*p) : '?';
  ++p;
  return true;
}

std::u16string FormatAll(const WCHAR* p, Arguments& args) {
  std::u16string out;
  while (*p != 0) {
    if (*p != u'%') {
      out.push_back(*p++);
      continue;
    }
    const WCHAR* start = p++;
    if (*p == u'%') {
      out.push_back(u'%');
      ++p;
      continue;
    }
    Conversion c;
    if (!ReadConversion(p, c, args)) {
      out.append(start);  // an unfinished conversion at the end stays as text
      break;
    }
    switch (c.type) {
      case 'd':
      case 'i':
        AppendSigned(out, c, args);
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        AppendUnsigned(out, c, args);
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        AppendFloating(out, c, args);
        break;
      case 's':
      case 'S':
        AppendString(out, c, args);
        break;
      case 'c':
      case 'C':
        AppendCharacter(out, c, args);
        break;
      case 'p':
        AppendPointer(out, c, args);
        break;
      case 'n':
        va_arg(args.list, void*);
        break;  // never writes through the pointer
      default:
        out.push_back(p[-1]);
        break;  // unknown: the character itself
    }
  }
  return out;
}

}  // namespace

int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list arguments) {
  if (buffer == nullptr || format == nullptr) return -1;
  Arguments args;
  va_copy(args.list, arguments);
  const std::u16string text = FormatAll(format, args);
  va_end(args.list);
  const std::size_t written = std::min(text.size(), count);
  std::copy_n(text.data(), written, buffer);
  buffer[written] = 0;
  if (text.size() > count || written > static_cast<std::size_t>(INT_MAX)) return -1;
  return static_cast<int>(written);
}

int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = _vsnwprintf(buffer, count, format, arguments);
  va_end(arguments);
  return result;
}
