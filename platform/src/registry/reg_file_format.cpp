/*
 * Turns the text of one registry file into a Hive and a Hive back into text. Reading checks the
 * encoding of the whole text first, then cuts it into lines and walks them once: a section line
 * selects the current key and the value lines after it fill that key, so their order matters. The
 * first fault ends the parse with its line number and an empty hive. Writing visits the keys in
 * the hive's own order, leaves out those that a deeper path implies, and picks a form for each
 * value by its type and content.
 */
#include "reg_file_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/utf.h"
#include "text_codec.h"

namespace platform::registry {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
// Counted from the start of the output line, value name included. AppendHex breaks after the comma
// that passes it, so lines run slightly wider.
constexpr std::size_t kHexLineWidth = 76;
constexpr char kDigits[] = "0123456789abcdef";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a whole number of 1 to `maxDigits` hex digits from the front of `s`.
bool TakeHexNumber(std::string_view& s, std::size_t maxDigits, std::uint32_t& out) {
  std::size_t n = 0;
  out = 0;
  while (n < s.size() && HexDigit(s[n]) >= 0) {
    // A digit too many fails instead of being dropped: 8 digits fill the 32 bits, and a ninth
    // would shift the first one out.
    if (n == maxDigits) return false;
    out = (out << 4) | static_cast<std::uint32_t>(HexDigit(s[n]));
    ++n;
  }
  if (n == 0) return false;
  s.remove_prefix(n);
  return true;
}

// Keeps views into the text and the root name, so both must outlive it. Good for one Run, which
// moves the hive out.
class Parser {
 public:
  Parser(std::string_view text, std::string_view rootName) : rootName(rootName) {
    std::size_t start = 0;
    // With `<=` the text after the last newline counts as a line even when empty: "a\n" gives "a"
    // and "". Empty lines are kept so that an index maps straight to a line number.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(line);
      start = end + 1;
    }
  }

  ParseResult Run() {
    ParseResult result;
    // HexList moves `index` over the continuation lines it takes, so the loop resumes after them
    // and a bad byte is reported on the last line of its list.
    for (index = 0; index < lines.size(); ++index) {
      const std::string_view line = Trim(lines[index]);
      if (line.empty() || line.front() == ';') continue;
      if (!seenContent && line == kHeader) continue;
      seenContent = true;
      const bool ok = line.front() == '[' ? Section(line)
                      : (line.front() == '"' || line.front() == '@')
                          ? ValueLine(line)
                          : Fail("not a section or value");
      if (!ok) {
        result.line = static_cast<int>(index) + 1;
        result.problem = problem;
        return result;
      }
    }
    result.ok = true;
    result.hive = std::move(hive);
    return result;
  }

 private:
  bool Fail(std::string what) {
    problem = std::move(what);
    return false;
  }

  bool Section(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') return Fail("section without closing bracket");
    std::string_view path = line.substr(1, line.size() - 2);
    // The prefix alone does not settle it: under HKEY_CURRENT_USER, "HKEY_CURRENT_USERX" passes
    // here and is refused below because no backslash follows.
    if (path.size() < rootName.size() || !EqualFolded(path.substr(0, rootName.size()), rootName))
      return Fail("section not under " + std::string(rootName));
    path.remove_prefix(rootName.size());
    if (!path.empty()) {
      if (path.front() != '\\') return Fail("section not under " + std::string(rootName));
      path.remove_prefix(1);
      // Every name along the path must be there: "a\\b" or a trailing backslash is a fault.
      std::size_t start = 0;
      // The `<=` catches a trailing backslash: for "A\" the second round starts at 2, the size of
      // the path, and finds an empty name.
      while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end == start) return Fail("empty key name in section");
        start = end + 1;
      }
    }
    // A path beyond the registry's limits is no file this store wrote, and holding it
    // would let one line cost far more than its size.
    if (std::string problem = PathProblem(path); !problem.empty()) return Fail(problem);
    bool created;
    // A repeated section gets the same key back, so its values join the earlier ones. The pointer
    // stays good while later sections add keys, since each subkey has its own allocation.
    current = &hive.Create(path, created);
    return true;
  }

  // A quoted string at the front of `s`, unescaped; `s` continues after the closing quote.
  bool TakeQuoted(std::string_view& s, std::string& out) {
    out.clear();
    // Starts past the opening quote, which the callers have already seen.
    std::size_t i = 1;
    for (;;) {
      if (i >= s.size()) return Fail("string without closing quote");
      const char c = s[i++];
      if (c == '"') break;
      if (c == '\\') {
        if (i >= s.size()) return Fail("string without closing quote");
        const char e = s[i++];
        if (e != '\\' && e != '"') return Fail("unknown escape in string");
        out += e;
      } else {
        out += c;
      }
    }
    s.remove_prefix(i);
    return true;
  }

  bool ValueLine(std::string_view line) {
    if (current == nullptr) return Fail("value before the first section");
    Value value;
    // Both @ and "" leave the name empty, which means the key's default value.
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (!TakeQuoted(line, value.name)) {
      return false;
    }
    line = Trim(line);
    if (line.empty() || line.front() != '=') return Fail("value without '='");
    line = Trim(line.substr(1));
    if (!Data(line, value)) return false;
    if (std::string problem = ValueProblem(value.name, value.data); !problem.empty())
      return Fail(problem);
    // When a name occurs twice under one key, the later line wins.
    current->SetValue(std::move(value));
    return true;
  }

  bool Data(std::string_view data, Value& value) {
    if (!data.empty() && data.front() == '"') {
      value.type = REG_SZ;
      if (!TakeQuoted(data, value.data)) return false;
      if (!Trim(data).empty()) return Fail("text after the closing quote");
      return true;
    }
    if (data.starts_with("dword:")) {
      data.remove_prefix(6);
      std::uint32_t number;
      // One to 8 digits are accepted and kept as 4 bytes in the machine's order: dword:1e is 30,
      // stored as 1e 00 00 00 on a little-endian machine.
      if (!TakeHexNumber(data, 8, number) || !data.empty()) return Fail("bad dword");
      value.type = REG_DWORD;
      value.data.assign(reinterpret_cast<const char*>(&number), sizeof number);
      return true;
    }
    if (data.starts_with("hex:")) {
      data.remove_prefix(4);
      value.type = REG_BINARY;
    } else if (data.starts_with("hex(")) {
      data.remove_prefix(4);
      if (!TakeHexNumber(data, 8, value.type) || !data.starts_with("):"))
        return Fail("bad hex type");
      data.remove_prefix(2);
    } else {
      return Fail("unknown value data");
    }
    if (!HexList(data, value.data)) return false;
    if (IsTextType(value.type)) {
      // Stored text has no terminator, so hex(1):41,00 becomes "A" and anything after the first
      // zero byte is dropped. The encoding check in ParseRegFile saw only the hex digits, so the
      // decoded bytes need one of their own.
      const std::size_t end = value.data.find('\0');
      if (end != std::string::npos) value.data.resize(end);
      if (!IsValidUtf8(value.data)) return Fail("text value is not UTF-8");
    }
    return true;
  }

  // Comma-separated two-digit bytes; a line ending in a backslash continues on the next.
  bool HexList(std::string_view first, std::string& out) {
    std::string joined;
    std::string_view part = Trim(first);
    // The pieces are joined before any byte is decoded. A blank or absent next line is a fault, so
    // a file cut off after a backslash does not pass as a shorter value.
    while (!part.empty() && part.back() == '\\') {
      part.remove_suffix(1);
      joined += part;
      if (index + 1 >= lines.size() || Trim(lines[index + 1]).empty()) {
        return Fail("hex list continues past its end");
      }
      part = Trim(lines[++index]);
    }
    joined += part;
    std::string_view rest = joined;
    out.clear();
    // An empty list gives empty data and a comma after the last byte is accepted, but two commas
    // in a row fail as a bad byte.
    while (!(rest = Trim(rest)).empty()) {
      if (rest.size() < 2 || HexDigit(rest[0]) < 0 || HexDigit(rest[1]) < 0)
        return Fail("bad hex byte");
      out += static_cast<char>(HexDigit(rest[0]) * 16 + HexDigit(rest[1]));
      rest = Trim(rest.substr(2));
      if (rest.empty()) break;
      if (rest.front() != ',') return Fail("bad hex byte");
      rest.remove_prefix(1);
    }
    return true;
  }

  std::string_view rootName;
  std::vector<std::string_view> lines;
  std::size_t index = 0;
  Hive hive;
  // Points into `hive`; null until the first section.
  Key* current = nullptr;
  bool seenContent = false;  // the header may only come before any section
  std::string problem;
};

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    // Without the cast, bytes of multi-byte UTF-8 characters would be negative where char is
    // signed and would count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// `lineStart` is the offset in `out` where the current output line begins. After `"Raw"=hex:` (10
// characters) each byte adds 3, so 22 bytes reach 76 and the 23rd makes 79, which breaks the line.
void AppendHex(std::string& out, std::size_t lineStart, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
    // Leaving before the comma means a continuation is begun only when another byte follows;
    // HexList refuses one that leads to a blank line.
    if (i + 1 == bytes.size()) break;
    out += ',';
    if (out.size() - lineStart > kHexLineWidth) {
      out += "\\\n  ";
      // Counts the two spaces of indentation as part of the new line.
      lineStart = out.size() - 2;
    }
  }
}

void AppendValue(std::string& out, const Value& value) {
  const std::size_t lineStart = out.size();
  if (value.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, value.name);
  }
  out += '=';
  // A newline inside quotes would end the line for the parser, so text with control characters
  // takes the hex form below.
  if (value.type == REG_SZ && !HasControlCharacter(value.data)) {
    AppendQuoted(out, value.data);
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    std::uint32_t number;
    std::memcpy(&number, value.data.data(), 4);
    out += "dword:";
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(number >> shift) & 0xF];
  } else {
    // A REG_DWORD whose data is not 4 bytes long also comes here and keeps its bytes as hex(4).
    if (value.type == REG_BINARY) {
      out += "hex:";
    } else {
      std::string type;
      // Takes digits from the low end and puts each in front: 0x1f gives "f", then "1f". The
      // empty() test makes type 0 come out as "0" instead of nothing.
      for (DWORD t = value.type; t != 0 || type.empty(); t >>= 4) {
        type.insert(type.begin(), kDigits[t & 0xF]);
      }
      out += "hex(" + type + "):";
    }
    if (IsTextType(value.type)) {
      // The extra byte is the terminator that c_str() guarantees, so even empty text is written as
      // 00.
      AppendHex(out, lineStart, std::string_view(value.data.c_str(), value.data.size() + 1));
    } else {
      AppendHex(out, lineStart, value.data);
    }
  }
  out += '\n';
}

}  // namespace

ParseResult ParseRegFile(std::string_view text, std::string_view rootName) {
  const std::size_t bad = FirstInvalidUtf8(text);
  const std::size_t nul = text.find('\0');
  if (bad != std::string_view::npos || nul != std::string_view::npos) {
    // npos is the largest value, so min() picks the earlier fault, or the only one.
    const std::size_t at = std::min(bad, nul);
    ParseResult result;
    result.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    result.problem = at == nul ? "binary data" : "not UTF-8 text";
    return result;
  }
  // Left in place, the mark would keep the first line from matching the header. It holds no
  // newline, so line numbers stay right.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return Parser(text, rootName).Run();
}

std::string FormatRegFile(const Hive& hive, std::string_view rootName) {
  std::string out(kHeader);
  out += "\n\n";
  hive.ForEachKey([&](const Key& key, const std::string& path) {
    const bool isRoot = path.empty();
    // For an otherwise empty A\B only the section for A\B is written; reading it creates A again.
    // An empty root needs no section, as every Hive has one.
    if (key.Values().empty() && (isRoot || key.HasSubkeys())) return;
    out += '[';
    out += rootName;
    if (!isRoot) {
      out += '\\';
      out += path;
    }
    out += "]\n";
    for (const Value& value : key.Values()) AppendValue(out, value);
    out += '\n';
  });
  return out;
}

}  // namespace platform::registry
