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

constexpr std::string_view kPunctuation = ",|+-()~&{}";
constexpr std::int64_t kLargestNumber = 0xFFFFFFFFll;

}  // namespace

Lexer::Lexer(std::string file, std::string text, int firstLine, Mode mode)
    : file(std::move(file)), text(std::move(text)), line(firstLine), mode(mode) {}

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

// In a header only preprocessor lines matter; the rest may be any C or C++ at all.
bool Lexer::SkipNonDirectiveLine(Diagnostics& diagnostics) {
  while (position < text.size() && Peek() != '\n') {
    if (Peek() == '/' && Peek(1) == '*') {
      if (!SkipBlockComment(diagnostics)) return false;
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

bool Lexer::ReadDirective(Token& out) {
  out.kind = TokenKind::Directive;
  out.where = Here();
  ++position;  // '#'
  while (IsBlank(Peek())) ++position;
  while (IsNameChar(Peek())) out.text += text[position++];
  // The rest of the line, joined with the next one wherever a line ends in a backslash.
  while (position < text.size() && Peek() != '\n') {
    if (Peek() == '\\' && (Peek(1) == '\n' || (Peek(1) == '\r' && Peek(2) == '\n'))) {
      position += Peek(1) == '\n' ? 2 : 3;
      ++line;
      out.directiveRest += ' ';
      continue;
    }
    out.directiveRest += text[position++];
  }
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
      digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    } else {
      break;
    }
    value = value * base + digit;
    if (value > kLargestNumber) {
      tooLarge = true;
      value = kLargestNumber;
    }
  }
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
  if (tooLarge) {
    return diagnostics.Error(out.where, "number '" + spelling + "' does not fit in 32 bits");
  }
  out.number = value;
  out.text = spelling;
  return true;
}

bool Lexer::ReadString(Token& out, Diagnostics& diagnostics) {
  out.kind = TokenKind::String;
  out.where = Here();
  if (Peek() == 'L') {
    out.wide = true;
    ++position;
  }
  ++position;  // opening quote
  std::string value;
  for (;;) {
    const char c = Peek();
    if (position >= text.size() || c == '\n') {
      return diagnostics.Error(out.where, "unterminated string");
    }
    ++position;
    if (c == '"') {
      if (Peek() != '"') break;
      value += '"';  // "" inside a string stands for one quote
      ++position;
    } else if (c == '\\') {
      const char escaped = Peek();
      ++position;
      switch (escaped) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case '\\': value += '\\'; break;
        case '"': value += '"'; break;
        case '0': value += '\0'; break;
        default: {
          std::string shown(1, escaped);
          if (escaped == '\n' || escaped == '\0') shown = "end of line";
          return diagnostics.Error(out.where, "unknown escape sequence '\\" + shown + "'");
        }
      }
    } else {
      value += c;
    }
  }
  if (!platform::Utf8ToUtf16(value, out.wideText)) {
    return diagnostics.Error(out.where, "string is not valid UTF-8");
  }
  out.text = std::move(value);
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
    if (Peek() == '#' && lineStart && mode != Mode::DirectiveText) return ReadDirective(out);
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
  return diagnostics.Error(Here(), std::string("unexpected byte 0x") + kHex[byte >> 4] +
                                       kHex[byte & 15]);
}

}  // namespace rc
