#include "lexer.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "host/utf.h"

namespace rc {
namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }

constexpr std::string_view kPunctuation = ",|+-()~&{}^*/%";
constexpr std::int64_t kLargestNumber = 0xFFFFFFFFll;

// A backslash that ends a line (blanks may stand between the two) joins the line to the
// next, in strings and comments as much as in directives: a `//` comment ending in a
// backslash swallows the next line. The joined lines' breaks are put back after the
// joined line, so that every later line keeps its number.
std::string JoinContinuedLines(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  int owed = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\\') {
      std::size_t end = i + 1;
      while (end < in.size() && IsBlank(in[end]) && in[end] != '\r') ++end;
      if (end < in.size() && in[end] == '\r') ++end;
      if (end < in.size() && in[end] == '\n') {
        ++owed;
        i = end;
        continue;
      }
    }
    out += in[i];
    if (in[i] == '\n') {
      out.append(static_cast<std::size_t>(owed), '\n');
      owed = 0;
    }
  }
  out.append(static_cast<std::size_t>(owed), '\n');
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A UTF-8 file may start with the byte order mark, which is no text.
std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

}  // namespace

Lexer::Lexer(std::string file, std::string text, int firstLine, Mode mode)
    : file(std::move(file)),
      text(JoinContinuedLines(WithoutByteOrderMark(text))),
      line(firstLine),
      mode(mode) {}

char Lexer::Peek(std::size_t ahead) const {
  return position + ahead < text.size() ? text[position + ahead] : '\0';
}

bool Lexer::SkipSpaceAndComments(Diagnostics& diagnostics) {
  while (position < text.size()) {
    const char c = Peek();
    if (c == '\n') {
      ++line;
      ++position;
      atLineStart = true;
    } else if (IsBlank(c)) {
      ++position;
    } else if (c == '/' && Peek(1) == '/') {
      while (position < text.size() && Peek() != '\n') ++position;
    } else if (c == '/' && Peek(1) == '*') {
      if (!SkipBlockComment(diagnostics)) return false;
    } else {
      return true;
    }
  }
  return true;
}

// In a header (and in a branch #ifdef leaves out) only preprocessor lines matter; the rest
// may be any C or C++ at all. It is still read as C, so that a `/*` in a string, a
// character or a `//` comment does not open a comment that would hide the lines after it.
bool Lexer::SkipNonDirectiveLine(Diagnostics& diagnostics) {
  while (position < text.size() && Peek() != '\n') {
    const char c = Peek();
    if (c == '/' && Peek(1) == '/') {
      while (position < text.size() && Peek() != '\n') ++position;
    } else if (c == '/' && Peek(1) == '*') {
      if (!SkipBlockComment(diagnostics)) return false;
    } else if (c == '"' && AtRawString()) {
      SkipRawString();
    } else if (c == '"' || c == '\'') {
      SkipQuoted();
    } else {
      ++position;
    }
  }
  return true;
}

bool Lexer::SkipBlockComment(Diagnostics& diagnostics) {
  const Location start = Here();
  position += 2;
  while (position < text.size() && !(Peek() == '*' && Peek(1) == '/')) {
    if (Peek() == '\n') ++line;
    ++position;
  }
  if (position >= text.size()) return diagnostics.Error(start, "unterminated comment");
  position += 2;
  return true;
}

// A string or character literal of C, from its opening quote. One left open ends with its
// line, as the C preprocessor takes it.
void Lexer::SkipQuoted() {
  const char quote = text[position++];
  while (position < text.size() && Peek() != '\n') {
    const char c = text[position++];
    if (c == quote) return;
    if (c == '\\' && position < text.size() && Peek() != '\n') ++position;
  }
}

// At the quote of R"delimiter(...)delimiter" (also LR, uR, UR and u8R).
bool Lexer::AtRawString() const {
  std::size_t start = position;
  while (start > 0 && IsNameChar(text[start - 1])) --start;
  const std::string_view prefix(text.data() + start, position - start);
  return prefix == "R" || prefix == "LR" || prefix == "uR" || prefix == "UR" || prefix == "u8R";
}

void Lexer::SkipRawString() {
  const std::size_t open = text.find('(', position);
  const std::size_t lineEnd = text.find('\n', position);
  if (open == std::string::npos || open > lineEnd) {
    SkipQuoted();  // not a well-formed raw string: read it as a plain one
    return;
  }
  const std::string close = ")" + text.substr(position + 1, open - position - 1) + "\"";
  const std::size_t end = text.find(close, open);
  const std::size_t stop = end == std::string::npos ? text.size() : end + close.size();
  for (; position < stop; ++position) {
    if (text[position] == '\n') ++line;
  }
}

// The directive's name and the rest of its line, with comments taken out: a block comment
// is one blank, even where it runs on over several lines (the directive then goes on after
// it), and strings and characters are kept whole, so a `//` or `/*` in them stays text.
bool Lexer::ReadDirective(Token& out, Diagnostics& diagnostics) {
  out.kind = TokenKind::Directive;
  out.where = Here();
  ++position;  // '#'
  while (position < text.size() && Peek() != '\n') {
    const char c = Peek();
    if (c == '/' && Peek(1) == '/') break;
    if (c == '/' && Peek(1) == '*') {
      if (!SkipBlockComment(diagnostics)) return false;
      out.directiveRest += ' ';
    } else if (c == '"' || c == '\'') {
      const std::size_t start = position;
      SkipQuoted();
      out.directiveRest.append(text, start, position - start);
    } else {
      out.directiveRest += text[position++];
    }
  }
  while (position < text.size() && Peek() != '\n') ++position;
  // The name comes first, after any blanks.
  std::size_t i = 0;
  while (i < out.directiveRest.size() && IsBlank(out.directiveRest[i])) ++i;
  const std::size_t nameStart = i;
  while (i < out.directiveRest.size() && IsNameChar(out.directiveRest[i])) ++i;
  out.text = out.directiveRest.substr(nameStart, i - nameStart);
  out.directiveRest.erase(0, i);
  return true;
}

bool Lexer::ReadNumber(Token& out, Diagnostics& diagnostics) {
  out.kind = TokenKind::Number;
  out.where = Here();
  const std::size_t start = position;
  int base = 10;
  if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) {
    base = 16;
    position += 2;
  }
  std::int64_t value = 0;
  int digits = 0;
  bool tooLarge = false;
  for (;; ++position, ++digits) {
    const char c = Peek();
    int digit = 0;
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
      digit = HexDigit(c);
    } else {
      break;
    }
    value = value * base + digit;
    if (value > kLargestNumber) {
      tooLarge = true;
      value = kLargestNumber;
    }
  }
  const bool leadingZero = base == 10 && digits > 1 && text[start] == '0';
  while (Peek() == 'L' || Peek() == 'l' || Peek() == 'U' || Peek() == 'u') {
    if (Peek() == 'L' || Peek() == 'l') out.isLong = true;
    ++position;
  }
  while (IsNameChar(Peek())) {
    ++position;
    digits = 0;  // letters or digits glued to the number make it malformed
  }
  const std::string spelling = text.substr(start, position - start);
  if (digits == 0) return diagnostics.Error(out.where, "bad number '" + spelling + "'");
  // Some resource compilers read 010 as eight, others as ten: neither is safe to guess.
  if (leadingZero) {
    return diagnostics.Error(
        out.where, "number '" + spelling + "' starts with 0: write it in decimal or as 0x...");
  }
  if (tooLarge) {
    return diagnostics.Error(out.where, "number '" + spelling + "' does not fit in 32 bits");
  }
  out.number = value;
  out.text = spelling;
  return true;
}

// The character after a backslash. "..." holds bytes, so its escapes give bytes (\x takes
// two hex digits); L"..." holds UTF-16 units (\x takes four). Octal escapes take up to
// three digits in both. \a is a backspace, as the resource compilers have always written
// it, not the bell of C. Anything else is refused rather than guessed at, \" too.
bool Lexer::ReadEscape(bool wide, const Location& where, std::uint32_t& value,
                       Diagnostics& diagnostics) {
  const char c = Peek();
  switch (c) {
    case 'a':
    case 'b':
      value = 0x08;
      ++position;
      return true;
    case 'f':
      value = 0x0C;
      ++position;
      return true;
    case 'n':
      value = 0x0A;
      ++position;
      return true;
    case 'r':
      value = 0x0D;
      ++position;
      return true;
    case 't':
      value = 0x09;
      ++position;
      return true;
    case 'v':
      value = 0x0B;
      ++position;
      return true;
    case '\\':
      value = '\\';
      ++position;
      return true;
    case '"':
      // Other compilers take \" for a quote only grudgingly, or not in L"...": "" is the
      // documented form.
      return diagnostics.Error(where, "a quote inside a string is written \"\"");
    case 'x':
    case 'X': {
      ++position;
      const int most = wide ? 4 : 2;
      int count = 0;
      value = 0;
      for (; count < most && HexDigit(Peek()) >= 0; ++count, ++position) {
        value = value * 16 + static_cast<std::uint32_t>(HexDigit(Peek()));
      }
      if (count == 0) return diagnostics.Error(where, "'\\x' without hex digits");
      return true;
    }
    default:
      break;
  }
  if (IsOctal(c)) {
    value = 0;
    for (int count = 0; count < 3 && IsOctal(Peek()); ++count, ++position) {
      value = value * 8 + static_cast<std::uint32_t>(Peek() - '0');
    }
    if (!wide && value > 0xFF) {
      return diagnostics.Error(where, "octal escape beyond \\377 in a string of bytes");
    }
    return true;
  }
  std::string shown(1, c);
  if (c == '\n' || position >= text.size()) shown = "end of line";
  return diagnostics.Error(where, "unknown escape sequence '\\" + shown + "'");
}

bool Lexer::ReadString(Token& out, Diagnostics& diagnostics) {
  out.kind = TokenKind::String;
  out.where = Here();
  if (Peek() == 'L') {
    out.wide = true;
    ++position;
  }
  ++position;  // opening quote
  // Script text not yet added: the whole string for "...", the run since the last escape
  // for L"...".
  std::string bytes;
  auto flushWide = [&]() {
    std::u16string units;
    if (!platform::Utf8ToUtf16(bytes, units)) return false;
    out.wideText += units;
    bytes.clear();
    return true;
  };
  for (;;) {
    if (position >= text.size() || Peek() == '\n') {
      return diagnostics.Error(out.where, "unterminated string");
    }
    const char c = text[position++];
    if (c == '"' && Peek() != '"') break;
    if (c == '"') {
      ++position;  // "" inside a string stands for one quote
    } else if (c == '\\') {
      std::uint32_t value = 0;
      if (!ReadEscape(out.wide, out.where, value, diagnostics)) return false;
      if (!out.wide) {
        bytes += static_cast<char>(value);
        continue;
      }
      if (!flushWide()) return diagnostics.Error(out.where, "string is not valid UTF-8");
      out.wideText += static_cast<char16_t>(value);
      continue;
    }
    bytes += c;
  }
  if (out.wide) {
    if (!flushWide()) return diagnostics.Error(out.where, "string is not valid UTF-8");
    return true;
  }
  out.validText = platform::Utf8ToUtf16(bytes, out.wideText);
  out.text = std::move(bytes);
  return true;
}

bool Lexer::Next(Token& out, Diagnostics& diagnostics) {
  out = Token{};
  for (;;) {
    if (!SkipSpaceAndComments(diagnostics)) return false;
    if (position >= text.size()) {
      // Errors at the end of a file name its last line, not the empty one after it.
      out.kind = TokenKind::End;
      out.where = Here();
      if (!text.empty() && text.back() == '\n' && line > 1) --out.where.line;
      return true;
    }
    const bool lineStart = atLineStart;
    atLineStart = false;
    if (Peek() == '#' && lineStart && mode != Mode::DirectiveText) {
      return ReadDirective(out, diagnostics);
    }
    if (mode == Mode::DirectivesOnly || skipping) {
      if (!SkipNonDirectiveLine(diagnostics)) return false;
      continue;
    }
    break;
  }
  const char c = Peek();
  if (IsNameStart(c) && !(c == 'L' && Peek(1) == '"')) {
    out.kind = TokenKind::Identifier;
    out.where = Here();
    while (IsNameChar(Peek())) out.text += text[position++];
    return true;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) return ReadNumber(out, diagnostics);
  if (c == '"' || c == 'L') return ReadString(out, diagnostics);
  if (kPunctuation.find(c) != std::string_view::npos) {
    out.kind = TokenKind::Punct;
    out.where = Here();
    out.text = std::string(1, c);
    ++position;
    return true;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) {
    return diagnostics.Error(Here(), std::string("unexpected character '") + c + "'");
  }
  static const char kHex[] = "0123456789ABCDEF";
  return diagnostics.Error(Here(),
                           std::string("unexpected byte 0x") + kHex[byte >> 4] + kHex[byte & 15]);
}

}  // namespace rc
