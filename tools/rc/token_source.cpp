/*
 * Turns the script and its includes into one flat token stream. Next pulls from the innermost open
 * file on the frames stack, sends directives to their handlers, drops tokens in branches left out,
 * and expands defined names into the pending queue, which is emptied before more is read. An
 * include pushes a frame and the end of a file pops it, so reading resumes after the #include. The
 * macro table is shared by the whole stack, whereas conditionals belong to the file that opened
 * them. Open must succeed before Next can deliver the script.
 */
#include "token_source.h"

#include <cctype>
#include <utility>

#include "builtin_names.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

// Counts open files with the main script among them, so includes nest 31 deep below it. A header
// that keeps including itself ends in an error here.
constexpr std::size_t kMaxIncludeDepth = 32;
constexpr int kMaxExpansionDepth = 32;

// The extension decides the mode in which Push opens the lexer. C and C++ sources count as headers
// too, so a script can include them for their definitions.
bool IsHeader(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".hpp" || extension == ".hh" || extension == ".c" ||
         extension == ".cpp";
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// The single name a directive like #ifdef or #undef takes; empty when there is none.
std::string NameArgument(const std::string& rest) {
  const std::string name = Trim(rest);
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) {
    return {};
  }
  // A space inside the trimmed text fails this test too, so "A B" yields no name.
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
  }
  return name;
}

}  // namespace

TokenSource::TokenSource(SourceFiles& files, Diagnostics& diagnostics)
    : files(files), diagnostics(diagnostics) {
  for (const BuiltinName& builtin : BuiltinNames()) {
    Token value;
    value.kind = TokenKind::Number;
    // A number token holds the magnitude, with the sign as a token of its own: -4 is stored as "-"
    // followed by 4, the same shape a script's own "-4" would take in a definition.
    value.number = builtin.value < 0 ? -builtin.value : builtin.value;
    value.text = std::to_string(value.number);
    if (builtin.value < 0) {
      Token minus;
      minus.kind = TokenKind::Punct;
      minus.text = "-";
      macros[builtin.name] = Macro{{minus, value}, {}};
    } else {
      macros[builtin.name] = Macro{{value}, {}};
    }
  }
}

bool TokenSource::Open() { return Push(files.Script(), Location{files.Script().string(), 0}); }

bool TokenSource::Push(const fs::path& path, const Location& includedFrom) {
  if (frames.size() >= kMaxIncludeDepth) {
    return diagnostics.Error(includedFrom, "includes nested too deeply");
  }
  std::string text;
  if (!files.Read(path, text)) {
    return diagnostics.Error(includedFrom, "cannot read '" + path.string() + "'");
  }
  const Lexer::Mode mode = IsHeader(path) ? Lexer::Mode::DirectivesOnly : Lexer::Mode::Script;
  frames.push_back(
      Frame{std::make_unique<Lexer>(path.string(), std::move(text), 1, mode), path, {}});
  return true;
}

// Looking at the innermost conditional is enough, because its active flag already takes the
// enclosing branch into account. A newly included file has no conditionals and starts active, as
// Include runs in active branches alone. Needs an open frame.
bool TokenSource::Active() const {
  const auto& conditionals = frames.back().conditionals;
  return conditionals.empty() || conditionals.back().active;
}

bool TokenSource::Next(Token& out) {
  for (;;) {
    // Queued tokens were fully expanded by Expand, so they go out without another macro lookup.
    if (!pending.empty()) {
      out = std::move(pending.front());
      pending.pop_front();
      return true;
    }
    // Further calls after the end keep returning End, placed where the main script stopped.
    if (frames.empty()) {
      out = Token{};
      out.where = last;
      return true;
    }
    Token token;
    if (!frames.back().lexer->Next(token, diagnostics)) return false;
    if (token.kind == TokenKind::End) {
      // A conditional must close in the file that opened it. The error points at the innermost one
      // still open.
      if (!frames.back().conditionals.empty()) {
        const Location& open = frames.back().conditionals.back().where;
        return diagnostics.Error(open, "#ifdef or #ifndef without #endif");
      }
      if (frames.size() == 1) last = token.where;
      frames.pop_back();
      continue;
    }
    if (token.kind == TokenKind::Directive) {
      if (!Directive(token)) return false;
      continue;
    }
    if (!Active()) continue;
    if (token.kind == TokenKind::Identifier && macros.count(token.text) != 0) {
      std::vector<Token> expansion;
      if (!Expand(token.text, token.where, 0, expansion)) return false;
      // A name defined as nothing adds no tokens, and the loop simply reads on.
      pending.insert(pending.begin(), expansion.begin(), expansion.end());
      continue;
    }
    out = std::move(token);
    return true;
  }
}

// Appends the definition of a name to the output, expanding names inside it recursively. The
// caller must have checked that the name is defined. Inner names are looked up at the time of use,
// so a definition may mention one that is defined later. Tokens are spliced in without
// parentheses: with A defined as 1 + 2, the script's A * 3 becomes 1 + 2 * 3, which is 7.
bool TokenSource::Expand(const std::string& name, const Location& where, int depth,
                         std::vector<Token>& out) {
  // A name defined through itself would recurse without end; depths 0 to 31 are allowed.
  if (depth >= kMaxExpansionDepth) {
    return diagnostics.Error(where,
                             "'" + name + "' expands too deeply (defined in terms of itself?)");
  }
  const Macro& macro = macros[name];
  if (!macro.unusable.empty()) {
    return diagnostics.Error(where, "'" + name + "' is defined as something a script cannot use (" +
                                        macro.unusable + ")");
  }
  for (const Token& token : macro.tokens) {
    if (token.kind == TokenKind::Identifier && macros.count(token.text) != 0) {
      if (!Expand(token.text, where, depth + 1, out)) return false;
      continue;
    }
    out.push_back(token);
    out.back().where = where;  // errors point at the use, which is what the writer can fix
  }
  return true;
}

bool TokenSource::Directive(const Token& directive) {
  const std::string& name = directive.text;
  // Conditionals are handled before the Active test, since a branch left out still has to find its
  // own #else and #endif.
  if (name == "ifdef" || name == "ifndef" || name == "if" || name == "elif" || name == "else" ||
      name == "endif") {
    if (!ConditionalDirective(directive)) return false;
    // The lexer has to learn of the new state before it reads the next token.
    frames.back().lexer->SetSkipping(!Active());
    return true;
  }
  // In a branch left out, other directives have no effect, not even #error or an unknown one.
  if (!Active()) return true;
  if (name.empty() && Trim(directive.directiveRest).empty()) return true;  // a lone '#'
  if (name == "define") return Define(directive);
  if (name == "include") return Include(directive);
  if (name == "undef") {
    const std::string macro = NameArgument(directive.directiveRest);
    if (macro.empty()) return diagnostics.Error(directive.where, "#undef needs one name");
    macros.erase(macro);
    return true;
  }
  if (name == "pragma") return Pragma(directive);
  if (name == "error") {
    return diagnostics.Error(directive.where, "#error" + directive.directiveRest);
  }
  return diagnostics.Error(directive.where, "unknown directive '#" + name + "'");
}

// Scripts are read as UTF-8, so a code page other than 65001 would have its text read
// wrongly; "once" and any other pragma change nothing here.
bool TokenSource::Pragma(const Token& directive) {
  // Dropping the spaces lets "code_page ( 65001 )" match the plain spelling below.
  std::string rest;
  for (char c : directive.directiveRest) {
    if (!std::isspace(static_cast<unsigned char>(c))) rest += c;
  }
  if (rest.rfind("code_page(", 0) != 0 && rest.rfind("CODE_PAGE(", 0) != 0) return true;
  if (rest != "code_page(65001)" && rest != "CODE_PAGE(65001)") {
    return diagnostics.Error(directive.where,
                             "scripts are read as UTF-8: only #pragma code_page(65001)");
  }
  return true;
}

bool TokenSource::ConditionalDirective(const Token& directive) {
  auto& conditionals = frames.back().conditionals;
  const std::string& name = directive.text;
  // Expressions are not evaluated: #if and #elif are refused wherever their outcome
  // counts, and where it cannot (inside a branch left out) they still nest, so that
  // their #else and #endif do not close the branch around them.
  if (name == "if" || name == "elif") {
    const bool decides =
        name == "if" ? Active() : !conditionals.empty() && conditionals.back().parentActive;
    if (decides) return diagnostics.Error(directive.where, "unknown directive '#" + name + "'");
    // With parentActive false, a later #else cannot switch this block on.
    if (name == "if") conditionals.push_back(Conditional{false, false, false, directive.where});
    if (conditionals.empty()) return diagnostics.Error(directive.where, "#elif without #if");
    return true;
  }
  if (name == "ifdef" || name == "ifndef") {
    const std::string macro = NameArgument(directive.directiveRest);
    if (macro.empty()) return diagnostics.Error(directive.where, "#" + name + " needs one name");
    const bool defined = macros.count(macro) != 0;
    const bool parent = Active();
    // The comparison covers both directives: #ifdef wants defined to be true and #ifndef wants it
    // false, so #ifndef of an unknown name gives false == false and is active.
    conditionals.push_back(
        Conditional{parent && (name == "ifdef") == defined, parent, false, directive.where});
    return true;
  }
  if (name == "else") {
    if (conditionals.empty() || conditionals.back().seenElse) {
      return diagnostics.Error(directive.where, "#else without #ifdef or #ifndef");
    }
    Conditional& open = conditionals.back();
    // The else branch counts when the first did not, but not inside a branch that is itself left
    // out.
    open.active = open.parentActive && !open.active;
    open.seenElse = true;
    return true;
  }
  if (conditionals.empty()) {
    return diagnostics.Error(directive.where, "#endif without #ifdef or #ifndef");
  }
  conditionals.pop_back();
  return true;
}

bool TokenSource::Define(const Token& directive) {
  const std::string& rest = directive.directiveRest;
  std::size_t i = 0;
  while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
  const std::size_t nameStart = i;
  while (i < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '_')) {
    ++i;
  }
  const std::string name = rest.substr(nameStart, i - nameStart);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
    return diagnostics.Error(directive.where, "#define needs a name");
  }
  // A parenthesis touching the name starts a parameter list, while "#define A (1)" has a space and
  // is an ordinary value.
  if (i < rest.size() && rest[i] == '(') {
    macros[name] = Macro{{},
                         directive.where.file + ":" + std::to_string(directive.where.line) +
                             ": #define with parameters is not supported"};
    return true;
  }
  Lexer body(directive.where.file, rest.substr(i), directive.where.line,
             Lexer::Mode::DirectiveText);
  Macro macro;
  // Errors in the body go to a separate collector, so a definition that cannot be read does not
  // stop the script. The message is kept as the reason, and tokens read before the error are
  // discarded.
  Diagnostics bodyErrors;
  for (;;) {
    Token token;
    if (!body.Next(token, bodyErrors)) {
      macro.tokens.clear();
      macro.unusable = bodyErrors.Message();
      break;
    }
    if (token.kind == TokenKind::End) break;
    macro.tokens.push_back(std::move(token));
  }
  // Defining a name again replaces its earlier definition. An empty body is stored too, so #ifdef
  // sees the name.
  macros[name] = std::move(macro);
  return true;
}

bool TokenSource::Include(const Token& directive) {
  const std::string rest = Trim(directive.directiveRest);
  // The opening character picks the closing one, and both forms search the same folders. For <a.h>
  // the close is found at 4, giving the three characters from 1; a close found at 1 means an empty
  // name.
  const char close = rest.empty() ? '\0' : rest[0] == '"' ? '"' : rest[0] == '<' ? '>' : '\0';
  const std::size_t end = close == '\0' ? std::string::npos : rest.find(close, 1);
  if (end == std::string::npos || end == 1) {
    return diagnostics.Error(directive.where, "#include needs \"file\" or <file>");
  }
  const std::string name = rest.substr(1, end - 1);
  const fs::path found = files.Find(name, frames.back().path.parent_path());
  if (found.empty()) {
    return diagnostics.Error(directive.where, "cannot find include file '" + name + "'");
  }
  return Push(found, directive.where);
}

}  // namespace rc
