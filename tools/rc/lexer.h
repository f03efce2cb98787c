#pragma once
// Splits one file (or one directive's text) into tokens: names, numbers, strings,
// punctuation, and whole preprocessor lines. Comments are skipped here, and a backslash at
// the end of a line joins it to the next one everywhere, as the C preprocessor does.
#include <cstdint>
#include <string>

#include "diagnostics.h"

namespace rc {

enum class TokenKind { End, Identifier, Number, String, Punct, Directive };

struct Token {
  TokenKind kind = TokenKind::End;
  // Identifier: the name. Punct: the character. Directive: the directive's name.
  // String written "...": its bytes after escapes (the script's UTF-8, and any byte an
  // escape gives); empty for L"...".
  std::string text;
  std::u16string wideText;    // String: the text as UTF-16
  bool validText = true;      // String: false when the bytes of "..." are not UTF-8
  bool wide = false;          // String: written L"..."
  std::int64_t number = 0;    // Number
  bool isLong = false;        // Number: written with an L suffix
  std::string directiveRest;  // Directive: the rest of its line, comments taken out
  Location where;
};

class Lexer {
 public:
  enum class Mode {
    Script,          // everything is tokenised
    DirectivesOnly,  // C and C++ headers: only preprocessor lines count
    DirectiveText,   // the text of one directive: no further directives
  };

  Lexer(std::string file, std::string text, int firstLine, Mode mode);

  // The next token, or End at the end of the text; false (with the error recorded) on a
  // malformed token.
  bool Next(Token& out, Diagnostics& diagnostics);

  // While skipping (inside a branch #ifdef leaves out) only preprocessor lines are read,
  // so the left-out text need not even be well-formed.
  void SetSkipping(bool on) { skipping = on; }

 private:
  bool SkipSpaceAndComments(Diagnostics& diagnostics);
  bool SkipNonDirectiveLine(Diagnostics& diagnostics);
  bool SkipBlockComment(Diagnostics& diagnostics);
  void SkipQuoted();
  bool AtRawString() const;
  void SkipRawString();
  bool ReadDirective(Token& out, Diagnostics& diagnostics);
  bool ReadNumber(Token& out, Diagnostics& diagnostics);
  bool ReadString(Token& out, Diagnostics& diagnostics);
  bool ReadEscape(bool wide, const Location& where, std::uint32_t& value, Diagnostics& diagnostics);
  char Peek(std::size_t ahead = 0) const;
  Location Here() const { return Location{file, line}; }

  std::string file;
  std::string text;
  std::size_t position = 0;
  int line;
  Mode mode;
  bool atLineStart = true;
  bool skipping = false;
};

}  // namespace rc
