#pragma once
// The preprocessor: reads the script and the files it includes, keeps #define'd names
// (and the built-in ones), drops what #ifdef/#ifndef leave out, and hands the parser the
// tokens with every name replaced by its definition.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "lexer.h"
#include "source_files.h"

namespace rc {

class TokenSource {
 public:
  TokenSource(SourceFiles& files, Diagnostics& diagnostics);

  // Starts on the main script; false when it cannot be read.
  bool Open();

  // The next token after preprocessing; End once the main script is done. False on error.
  bool Next(Token& out);

 private:
  struct Conditional {
    bool active;        // this branch's tokens count
    bool parentActive;  // the enclosing branch's tokens count
    bool seenElse;
    Location where;
  };
  struct Frame {
    std::unique_ptr<Lexer> lexer;
    std::filesystem::path path;
    std::vector<Conditional> conditionals;
  };

  bool Push(const std::filesystem::path& path, const Location& includedFrom);
  bool Active() const;
  bool Directive(const Token& directive);
  bool ConditionalDirective(const Token& directive);
  bool Define(const Token& directive);
  bool Pragma(const Token& directive);
  bool Include(const Token& directive);
  bool Expand(const std::string& name, const Location& where, int depth, std::vector<Token>& out);

  SourceFiles& files;
  Diagnostics& diagnostics;
  std::vector<Frame> frames;
  std::deque<Token> pending;
  // A definition a header may hold but a script cannot use (parameters, a character, a
  // fraction) is kept with the reason, and refused only where it is used.
  struct Macro {
    std::vector<Token> tokens;
    std::string unusable;
  };
  std::map<std::string, Macro> macros;
  Location last;
};

}  // namespace rc
