#include "token_source.h"

#include <cctype>
#include <utility>

#include "builtin_names.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxIncludeDepth = 32;
constexpr int kMaxExpansionDepth = 32;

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
    value.number = builtin.value < 0 ? -builtin.value : builtin.value;
    value.text = std::to_string(value.number);
    if (builtin.value < 0) {
      Token minus;
      minus.kind = TokenKind::Punct;
      minus.text = "-";
      macros[builtin.name] = {minus, value};
    } else {
      macros[builtin.name] = {value};
    }
  }
}

bool TokenSource::Open() {
  return Push(files.Script(), Location{files.Script().string(), 0});
}

bool TokenSource::Push(const fs::path& path, const Location& includedFrom) {
  if (frames.size() >= kMaxIncludeDepth) {
    return diagnostics.Error(includedFrom, "includes nested too deeply");
  }
  std::string text;
  if (!files.Read(path, text)) {
    return diagnostics.Error(includedFrom, "cannot read '" + path.string() + "'");
  }
  const Lexer::Mode mode = IsHeader(path) ? Lexer::Mode::DirectivesOnly : Lexer::Mode::Script;
  frames.push_back(Frame{std::make_unique<Lexer>(path.string(), std::move(text), 1, mode),
                         path, {}});
  return true;
}

bool TokenSource::Active() const {
  const auto& conditionals = frames.back().conditionals;
  return conditionals.empty() || conditionals.back().active;
}

bool TokenSource::Next(Token& out) {
  for (;;) {
    if (!pending.empty()) {
      out = std::move(pending.front());
      pending.pop_front();
      return true;
    }
    if (frames.empty()) {
      out = Token{};
      out.where = last;
      return true;
    }
    Token token;
    if (!frames.back().lexer->Next(token, diagnostics)) return false;
    if (token.kind == TokenKind::End) {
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
      pending.insert(pending.begin(), expansion.begin(), expansion.end());
      continue;
    }
    out = std::move(token);
    return true;
  }
}

bool TokenSource::Expand(const std::string& name, const Location& where, int depth,
                         std::vector<Token>& out) {
  if (depth >= kMaxExpansionDepth) {
    return diagnostics.Error(where, "'" + name + "' expands too deeply (defined in terms of itself?)");
  }
  for (const Token& token : macros[name]) {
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
  if (name == "ifdef" || name == "ifndef" || name == "else" || name == "endif") {
    if (!ConditionalDirective(directive)) return false;
    frames.back().lexer->SetSkipping(!Active());
    return true;
  }
  if (!Active()) return true;
  if (name == "define") return Define(directive);
  if (name == "include") return Include(directive);
  if (name == "undef") {
    const std::string macro = NameArgument(directive.directiveRest);
    if (macro.empty()) return diagnostics.Error(directive.where, "#undef needs one name");
    macros.erase(macro);
    return true;
  }
  if (name == "pragma") return true;  // code pages, "once": nothing to do here
  return diagnostics.Error(directive.where, "unknown directive '#" + name + "'");
}

bool TokenSource::ConditionalDirective(const Token& directive) {
  auto& conditionals = frames.back().conditionals;
  const std::string& name = directive.text;
  if (name == "ifdef" || name == "ifndef") {
    const std::string macro = NameArgument(directive.directiveRest);
    if (macro.empty()) return diagnostics.Error(directive.where, "#" + name + " needs one name");
    const bool defined = macros.count(macro) != 0;
    const bool parent = Active();
    conditionals.push_back(
        Conditional{parent && (name == "ifdef") == defined, parent, false, directive.where});
    return true;
  }
  if (name == "else") {
    if (conditionals.empty() || conditionals.back().seenElse) {
      return diagnostics.Error(directive.where, "#else without #ifdef or #ifndef");
    }
    Conditional& open = conditionals.back();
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
  if (i < rest.size() && rest[i] == '(') {
    return diagnostics.Error(directive.where, "#define with parameters is not supported");
  }
  Lexer body(directive.where.file, rest.substr(i), directive.where.line,
             Lexer::Mode::DirectiveText);
  std::vector<Token> tokens;
  for (;;) {
    Token token;
    if (!body.Next(token, diagnostics)) return false;
    if (token.kind == TokenKind::End) break;
    tokens.push_back(std::move(token));
  }
  macros[name] = std::move(tokens);
  return true;
}

bool TokenSource::Include(const Token& directive) {
  const std::string rest = Trim(directive.directiveRest);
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
