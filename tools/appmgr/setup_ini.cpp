/*
 * Turns the text of a Setup.ini into a checked description of what to install. The parser walks
 * the text line by line, and the last section heading decides whether a NAME=VALUE line is a
 * property or a file to copy. The first faulty line ends the walk with its number and a message.
 * Only when every line has passed are the required parts checked, and only then does the result
 * become ok.
 */
#include "setup_ini.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "contained_path.h"

namespace appmgr {
namespace {

std::string_view Trim(std::string_view text) {
  // A carriage return counts as blank, so files with CRLF line ends read the same as those with
  // LF.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // Goes through unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 0x7F can have.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

enum class Section { None, Application, Files };

class Parser {
 public:
  ParseResult Run(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
    int number = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      // A last line without a newline is still read: end is then npos, line takes the rest and the
      // emptied text stops the loop.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      ++number;
      // Moves the result out, so a Parser serves for one Run only.
      if (!Line(Trim(line), number)) return std::move(result);
    }
    return Finish();
  }

 private:
  // Always returns false, so that a caller can record the fault and stop in one statement.
  bool Fail(int line, std::string message) {
    result.ok = false;
    result.errorLine = line;
    result.error = std::move(message);
    return false;
  }

  bool Line(std::string_view line, int number) {
    if (line.empty() || line.front() == ';' || line.front() == '#') return true;
    if (line.front() == '[') {
      // Also refuses a lone "[", whose last character is "[" itself, so the line has at least two
      // characters when both brackets are cut off below.
      if (line.back() != ']') return Fail(number, "a section name must end with ']'");
      const std::string name = Lower(Trim(line.substr(1, line.size() - 2)));
      if (name == "application") {
        section = Section::Application;
      } else if (name == "files") {
        section = Section::Files;
      } else {
        return Fail(number, "unknown section [" +
                                std::string(Trim(line.substr(1, line.size() - 2))) +
                                "] (expected [Application] or [Files])");
      }
      return true;
    }
    // Splits at the first "=", so "a=b=c" has the key "a" and the value "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return Fail(number, "expected NAME=VALUE, found \"" + std::string(line) + "\"");
    }
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    switch (section) {
      case Section::None:
        return Fail(number, "\"" + std::string(line) + "\" comes before any section");
      case Section::Application:
        return Property(key, value, number);
      case Section::Files:
        return File(key, value, number);
    }
    return true;
  }

  bool Property(std::string_view key, std::string_view value, int number) {
    const std::string name = Lower(key);
    std::string* field = name == "name"      ? &result.setup.name
                         : name == "version" ? &result.setup.version
                                             : nullptr;
    if (field == nullptr) {
      return Fail(number,
                  "unknown property \"" + std::string(key) + "\" (expected Name or Version)");
    }
    // Refusing empty values lets an empty field mean "not given yet", which the duplicate check
    // below and Finish both rely on.
    if (value.empty()) return Fail(number, std::string(key) + " is empty");
    if (!field->empty()) return Fail(number, std::string(key) + " is given twice");
    *field = value;
    return true;
  }

  bool File(std::string_view destination, std::string_view source, int number) {
    const auto where = ContainedPath(destination);
    if (!where) {
      return Fail(number, "destination \"" + std::string(destination) +
                              "\" is not a relative path inside the prefix");
    }
    const auto from = ContainedPath(source);
    if (!from) {
      return Fail(number, "source \"" + std::string(source) +
                              "\" is not a relative path inside the Setup.ini folder");
    }
    // Compares the paths ContainedPath returned, not the text as written. The comparison is exact,
    // so names that differ only in case count as two destinations.
    if (!destinations.insert(*where).second) {
      return Fail(number, "destination \"" + *where + "\" is given twice");
    }
    result.setup.files.push_back({*where, *from, number});
    return true;
  }

  ParseResult Finish() {
    if (result.setup.name.empty())
      Fail(0, "[Application] has no Name");
    else if (result.setup.version.empty())
      Fail(0, "[Application] has no Version");
    else if (result.setup.files.empty())
      Fail(0, "[Files] names no file to install");
    else
      result.ok = true;
    return std::move(result);
  }

  ParseResult result;
  Section section = Section::None;
  std::set<std::string> destinations;
};

}  // namespace

ParseResult ParseSetupIni(std::string_view text) { return Parser().Run(text); }

}  // namespace appmgr
