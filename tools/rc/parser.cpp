/*
 * Parses a resource script by recursive descent and adds each finished resource, already encoded,
 * to the resource set. One token of lookahead, `current`, drives everything: a parsing method
 * starts on the first token of its part and stops on the token after it, and a false return
 * travels straight up to Run and ends the parse. Run hands each statement to the method for its
 * resource type, which fills a plain structure, passes it to an encoder and adds the bytes under
 * the id and source position. Strings are the exception: they are gathered over the whole script
 * and become resources only at the end, because one block may draw on several tables.
 */
#include "parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include "byte_writer.h"
#include "image_files.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kChild = 0x40000000;    // WS_CHILD
constexpr std::uint32_t kVisible = 0x10000000;  // WS_VISIBLE
constexpr std::uint32_t kGroup = 0x00020000;    // WS_GROUP
constexpr std::uint32_t kTabStop = 0x00010000;  // WS_TABSTOP
constexpr std::uint32_t kBorder = 0x00800000;   // WS_BORDER
constexpr std::uint32_t kCaption = 0x00C00000;  // WS_CAPTION
// A dialog without a STYLE statement: WS_POPUP | WS_BORDER | WS_SYSMENU.
constexpr std::uint32_t kDefaultDialogStyle = 0x80880000;

// Numbers that a dialog template stores in place of the name of a predefined window class.
constexpr std::uint16_t kButtonAtom = 0x80;
constexpr std::uint16_t kEditAtom = 0x81;
constexpr std::uint16_t kStaticAtom = 0x82;
constexpr std::uint16_t kListBoxAtom = 0x83;
constexpr std::uint16_t kScrollBarAtom = 0x84;
constexpr std::uint16_t kComboBoxAtom = 0x85;

// Flag bits of one accelerator table entry. Without kVirtKey the key is a character code instead
// of a virtual key code.
constexpr std::uint16_t kVirtKey = 0x01;
constexpr std::uint16_t kNoInvert = 0x02;
constexpr std::uint16_t kShift = 0x04;
constexpr std::uint16_t kControl = 0x08;
constexpr std::uint16_t kAlt = 0x10;

// The string resource format has no single strings, only blocks of 16 with consecutive ids;
// AddStringBlocks derives block number and slot from this.
constexpr std::size_t kStringsPerBlock = 16;

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::toupper is undefined for negative values, which a plain char holds for bytes
           // from 0x80 up where char is signed.
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The atom of a predefined control class, or 0.
std::uint16_t ClassAtom(std::u16string_view name) {
  static constexpr std::pair<std::string_view, std::uint16_t> kClasses[] = {
      {"BUTTON", kButtonAtom},   {"EDIT", kEditAtom},           {"STATIC", kStaticAtom},
      {"LISTBOX", kListBoxAtom}, {"SCROLLBAR", kScrollBarAtom}, {"COMBOBOX", kComboBoxAtom},
  };
  std::string ascii;
  for (char16_t unit : name) {
    // Must come before the narrowing below: U+0142 cut down to a char would be 0x42, 'B', and a
    // foreign name could then pass for BUTTON.
    if (unit >= 0x80) return 0;
    ascii += static_cast<char>(unit);
  }
  for (const auto& [className, atom] : kClasses) {
    if (SameWord(ascii, className)) return atom;
  }
  return 0;
}

// Words a token for the "but found ..." part of error messages. Strings are not quoted back, as
// they may be long or hold any bytes.
std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End:
      return "end of file";
    case TokenKind::Identifier:
      return "'" + token.text + "'";
    case TokenKind::Number:
      return "number " + token.text;
    case TokenKind::String:
      return "a string";
    case TokenKind::Punct:
      return "'" + token.text + "'";
    case TokenKind::Directive:
      return "a directive";
  }
  return "a token";
}

}  // namespace

// The short forms of controls: which class, whether a text comes first, whether the size
// may be left out (ICON), the style the script's own style is added to, and the style when
// the script gives none (both beside WS_CHILD | WS_VISIBLE).
struct Parser::ShortForm {
  const char* keyword;
  std::uint16_t atom;
  bool hasText;
  bool sizeOptional;
  // The two styles are alternatives and are never combined. LTEXT without a style gets WS_GROUP
  // from defaultStyle; LTEXT with a style starts from baseStyle, 0, and is in a group only if the
  // script says so.
  std::uint32_t baseStyle;
  std::uint32_t defaultStyle;
};

namespace {
// The low style bits mean something different for each class: 0x1 is SS_CENTER, BS_DEFPUSHBUTTON
// or CBS_SIMPLE. Each constant therefore belongs only in table rows with the matching atom.
constexpr std::uint32_t kRightText = 0x2;      // SS_RIGHT
constexpr std::uint32_t kCenterText = 0x1;     // SS_CENTER
constexpr std::uint32_t kIconStatic = 0x3;     // SS_ICON
constexpr std::uint32_t kDefPushButton = 0x1;  // BS_DEFPUSHBUTTON
constexpr std::uint32_t kSimpleCombo = 0x1;    // CBS_SIMPLE
}  // namespace

// Nothing is read here. Run fetches the first token, so the token source may be opened after the
// parser is built, as main does.
Parser::Parser(TokenSource& tokens, SourceFiles& files, Diagnostics& diagnostics, ResourceSet& out)
    : tokens(tokens), files(files), diagnostics(diagnostics), out(out) {}

// ---------------------------------------------------------------------------------------
// Tokens

bool Parser::Advance() { return tokens.Next(current); }

// Keywords in small letters are refused (after the first of them the run has failed,
// whatever follows): other compilers read them as keywords, or as names of their own
// (`1 bitmap "a.bmp"` as a resource of a type named "BITMAP").
bool Parser::Is(const char* keyword) const {
  // Tests without consuming. A keyword in the wrong case still counts as a match after the error
  // is recorded, so the caller carries on normally and Run has to look at diagnostics.Failed() to
  // notice.
  if (current.kind != TokenKind::Identifier || !SameWord(current.text, keyword)) return false;
  if (current.text != keyword) {
    diagnostics.Error(current.where, "keywords are written in capitals: '" + current.text +
                                         "' should be " + keyword);
  }
  return true;
}

bool Parser::IsPunct(char c) const {
  // The kind is tested first so that the quoted string "," is not taken for a separator.
  return current.kind == TokenKind::Punct && current.text[0] == c;
}

bool Parser::Fail(const std::string& message) const {
  return diagnostics.Error(current.where, message);
}

bool Parser::Expect(char punct) {
  if (!IsPunct(punct)) {
    return Fail(std::string("expected '") + punct + "' but found " + Describe(current));
  }
  return Advance();
}

// BEGIN and { are interchangeable, and the opening form is not remembered, so a block opened with
// BEGIN may be closed with }.
bool Parser::Begin() {
  if (!Is("BEGIN") && !IsPunct('{')) return Fail("expected BEGIN but found " + Describe(current));
  return Advance();
}

bool Parser::IsBlockEnd() const { return Is("END") || IsPunct('}'); }

// Consumes END; at the end of the file the block was never closed.
bool Parser::EndOfBlock() {
  // Tested first so that an unclosed block gets its own message instead of "expected END but found
  // end of file".
  if (AtEnd()) return Fail("missing END");
  if (!IsBlockEnd()) return Fail("expected END but found " + Describe(current));
  return Advance();
}

// Memory options of the old resource compilers mean nothing here and are skipped.
bool Parser::SkipResourceOptions() {
  static constexpr const char* kOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED",
                                             "PURE",        "IMPURE",   "PRELOAD",
                                             "LOADONCALL",  "SHARED",   "NONSHARED"};
  // Takes the options in any order and number, and stops at the first word that is not one of
  // them, leaving it for the caller.
  for (;;) {
    const bool option = std::any_of(std::begin(kOptions), std::end(kOptions),
                                    [&](const char* word) { return Is(word); });
    if (!option) return true;
    if (!Advance()) return false;
  }
}

// ---------------------------------------------------------------------------------------
// Values

// The operators of C with C's precedence, from | (lowest) down to the unary ones. Values
// are kept exact while they fit in 32 bits (either sign) and refused beyond, rather than
// wrapped.
bool Parser::Expression(Value& out) {
  // Each level reads one operand from the next tighter level, then folds its own operators from
  // left to right. In `1 | 2 * 3` the product is complete before | sees it, which gives 1 | 6 = 7
  // and not 3 * 3 = 9.
  if (!XorExpression(out)) return false;
  while (IsPunct('|')) {
    Value right;
    if (!Advance() || !XorExpression(right)) return false;
    out.number |= right.number;
    // One long operand makes the whole expression long, at every level. RCDATA relies on this to
    // choose the width: `1L | 2` is written as 32 bits.
    out.isLong |= right.isLong;
  }
  return true;
}

bool Parser::XorExpression(Value& out) {
  if (!AndExpression(out)) return false;
  while (IsPunct('^')) {
    Value right;
    if (!Advance() || !AndExpression(right)) return false;
    out.number ^= right.number;
    out.isLong |= right.isLong;
  }
  return true;
}

bool Parser::AndExpression(Value& out) {
  if (!Sum(out)) return false;
  while (IsPunct('&')) {
    Value right;
    if (!Advance() || !Sum(right)) return false;
    // Works on the signed 64-bit values, so a negative number acts as an endless run of leading
    // ones: -1 & 0xFFFF is 65535, which even Id accepts.
    out.number &= right.number;
    out.isLong |= right.isLong;
  }
  return true;
}

bool Parser::Sum(Value& out) {
  if (!Product(out)) return false;
  while (IsPunct('+') || IsPunct('-')) {
    // Operator and position are saved now because reading the right operand replaces `current`. An
    // overflow is then reported at the operator.
    const bool add = IsPunct('+');
    const Location where = current.where;
    Value right;
    if (!Advance() || !Product(right)) return false;
    out.number = add ? out.number + right.number : out.number - right.number;
    out.isLong |= right.isLong;
    // Checked after each step and not just at the end, so `0xFFFFFFFF + 1 - 1` is refused although
    // its final value would fit.
    if (!Within32Bits(out, where)) return false;
  }
  return true;
}

bool Parser::Product(Value& out) {
  if (!Unary(out)) return false;
  while (IsPunct('*') || IsPunct('/') || IsPunct('%')) {
    const char op = current.text[0];
    const Location where = current.where;
    Value right;
    if (!Advance() || !Unary(right)) return false;
    out.isLong |= right.isLong;
    if (op == '*') {
      std::int64_t product = 0;
      // Two 32-bit operands can exceed even a signed 64-bit product: 0xFFFFFFFF * 0xFFFFFFFF is
      // about 1.8e19, above the limit of about 9.2e18. Plain multiplication would be undefined
      // there, before the range check could see the result.
      if (__builtin_mul_overflow(out.number, right.number, &product)) {
        return diagnostics.Error(where, "expression does not fit in 32 bits");
      }
      out.number = product;
      if (!Within32Bits(out, where)) return false;
      // Skips the checks below, which concern only / and %. A negative factor is fine: -2 * 3 is
      // -6.
      continue;
    }
    // Other compilers divide negative numbers each their own way (as 32-bit or 64-bit
    // patterns, or with their sign), so no answer would agree with all of them.
    if (out.number < 0 || right.number < 0) {
      return diagnostics.Error(where, std::string("'") + op + "' of a negative number");
    }
    if (right.number == 0) return diagnostics.Error(where, "division by zero");
    out.number = op == '/' ? out.number / right.number : out.number % right.number;
  }
  return true;
}

bool Parser::Unary(Value& out) {
  if (IsPunct('-') || IsPunct('~')) {
    const bool negate = IsPunct('-');
    const Location where = current.where;
    // Recursion lets the prefixes stack, the innermost applied first: -~1 is -(-2), which is 2.
    if (!Advance() || !Unary(out)) return false;
    // ~0 gives -1 here, not 0xFFFFFFFF. The consumer decides what that means: Word and Style keep
    // the low bits, all ones, while Id refuses it as negative.
    out.number = negate ? -out.number : ~out.number;
    return Within32Bits(out, where);
  }
  return Primary(out);
}

bool Parser::Within32Bits(const Value& value, const Location& where) {
  // The span is symmetric so that both 0xFFFFFFFF and its negation pass, but ~0xFFFFFFFF is
  // -0x100000000 and fails. This is only the outer limit for expressions; Ranged and its callers
  // apply the tighter one of each field.
  if (value.number >= -0xFFFFFFFFll && value.number <= 0xFFFFFFFFll) return true;
  return diagnostics.Error(where, "expression does not fit in 32 bits");
}

bool Parser::Primary(Value& out) {
  if (current.kind == TokenKind::Number) {
    out.number = current.number;
    out.isLong = current.isLong;
    return Advance();
  }
  if (IsPunct('(')) {
    // Parentheses start again at the lowest precedence, so a | inside them binds before an
    // operator outside.
    if (!Advance() || !Expression(out)) return false;
    return Expect(')');
  }
  // BEGIN and END are left out so that a value missing before them is reported as "expected a
  // number" and not as an undefined name.
  if (current.kind == TokenKind::Identifier && !IsBlockEnd() && !Is("BEGIN")) {
    return Fail("unknown name '" + current.text + "' (not #defined)");
  }
  return Fail("expected a number but found " + Describe(current));
}

bool Parser::Ranged(const char* what, std::int64_t low, std::int64_t high, std::int64_t& out) {
  // Saved before the expression is read, so the message points at its start and not at the token
  // behind it.
  const Location where = current.where;
  Value value;
  if (!Expression(value)) return false;
  if (value.number < low || value.number > high) {
    return diagnostics.Error(where, std::string(what) + " " + std::to_string(value.number) +
                                        " is out of range (" + std::to_string(low) + " to " +
                                        std::to_string(high) + ")");
  }
  out = value.number;
  return true;
}

// For values that are unsigned by nature: -1 is refused here, whereas Word would accept it.
bool Parser::Id(const char* what, std::uint16_t& out) {
  std::int64_t value = 0;
  if (!Ranged(what, 0, 0xFFFF, value)) return false;
  out = static_cast<std::uint16_t>(value);
  return true;
}

bool Parser::Word(const char* what, std::uint16_t& out) {
  std::int64_t value = 0;
  // Accepts both the signed and the unsigned way of writing 16 bits. A control id of -1 becomes
  // 0xFFFF, the same as writing 65535.
  if (!Ranged(what, -0x8000, 0xFFFF, value)) return false;
  out = static_cast<std::uint16_t>(value & 0xFFFF);
  return true;
}

bool Parser::Coordinate(const char* what, std::int16_t& out) {
  std::int64_t value = 0;
  // Positions and sizes are stored signed, so 0x8000 and above are refused instead of turning
  // negative.
  if (!Ranged(what, -0x8000, 0x7FFF, value)) return false;
  out = static_cast<std::int16_t>(value);
  return true;
}

bool Parser::Dword(const char* what, std::uint32_t& out) {
  std::int64_t value = 0;
  if (!Ranged(what, -0x80000000ll, 0xFFFFFFFFll, value)) return false;
  out = static_cast<std::uint32_t>(value & 0xFFFFFFFF);
  return true;
}

// `|`-separated terms added to `start`; a term written NOT x clears the bits of x.
bool Parser::Style(std::uint32_t start, std::uint32_t& out) {
  // `start` is passed by value, so a caller may give the same variable for both, as the STYLE
  // statement does to build on bits already set.
  out = start;
  for (;;) {
    const bool clear = Is("NOT");
    if (clear && !Advance()) return false;
    const Location where = current.where;
    Value term;
    // A plain term stops just below |, which leaves each | to this loop, where NOT can follow it.
    // After NOT only a unary value is read, so NOT covers the nearest number or a parenthesised
    // group.
    if (!(clear ? Unary(term) : XorExpression(term))) return false;
    if (term.number < -0x80000000ll || term.number > 0xFFFFFFFFll) {
      return diagnostics.Error(where,
                               "style " + std::to_string(term.number) + " does not fit in 32 bits");
    }
    const auto bits = static_cast<std::uint32_t>(term.number & 0xFFFFFFFF);
    // Terms apply from left to right, so the order counts. From 0x50000000, `NOT 0x10000000`
    // leaves 0x40000000; a later `| 0x10000000` sets the bit again.
    out = clear ? out & ~bits : out | bits;
    if (!IsPunct('|')) return true;
    if (!Advance()) return false;
  }
}

// Strings written one after the other are one text ("a" "b" is "ab"), each converted on
// its own, so "..." and L"..." may follow each other.
bool Parser::Text(const char* what, std::u16string& out) {
  // At least one string is required, but it may be empty: "" is a valid text.
  if (current.kind != TokenKind::String) {
    return Fail(std::string("expected ") + what + " in quotes but found " + Describe(current));
  }
  out.clear();
  while (current.kind == TokenKind::String) {
    if (!current.validText) return Fail("string is not valid UTF-8");
    out += current.wideText;
    if (!Advance()) return false;
  }
  return true;
}

// A control's text: a string, or the number of a bitmap or icon resource.
bool Parser::TextOrOrdinal(NameOrOrdinal& out) {
  // Clears what an earlier statement may have left, so that a second MENU or CLASS line in a
  // dialog replaces the first instead of mixing a name with a number.
  out = NameOrOrdinal{};
  if (current.kind == TokenKind::String) return Text("text", out.name);
  out.isOrdinal = true;
  return Id("resource number", out.ordinal);
}

// ---------------------------------------------------------------------------------------
// Statements

bool Parser::Run() {
  if (!Advance()) return false;
  // The second condition catches errors that did not make Statement return false, such as a
  // keyword in small letters.
  while (!AtEnd() && !diagnostics.Failed()) {
    if (!Statement()) return false;
  }
  // Has to wait for the end of the script, since a later STRINGTABLE can still fill slots of a
  // block begun earlier.
  return AddStringBlocks() && !diagnostics.Failed();
}

bool Parser::Statement() {
  // STRINGTABLE and LANGUAGE take no id, so they are tried before a number is expected.
  if (Is("STRINGTABLE")) return StringTable();
  if (Is("LANGUAGE")) {
    Value language;
    Value sublanguage;
    if (!Advance() || !Expression(language) || !Expect(',') || !Expression(sublanguage)) {
      return false;
    }
    // Packs a Windows language id: the primary language in the low 10 bits, the sublanguage in the
    // 6 above. `LANGUAGE 9, 1` gives 9 | 1 << 10 = 0x409. It holds for the string tables that
    // follow, until the next LANGUAGE.
    scriptLanguage = (language.number & 0x3FF) | ((sublanguage.number & 0x3F) << 10);
    return true;
  }
  if (current.kind == TokenKind::Identifier) {
    return Fail("unknown statement or undefined name '" + current.text + "'");
  }
  // The position of the id stands for the whole resource in later errors.
  const Location where = current.where;
  std::uint16_t id = 0;
  if (!Id("resource id", id)) return false;
  if (current.kind != TokenKind::Identifier) {
    return Fail("expected a resource type after the id but found " + Describe(current));
  }
  const std::string type = current.text;
  // The handlers start behind the type word, so it is consumed here. Is compares whole words, so
  // DIALOG does not match DIALOGEX, which gets its own message below.
  if (Is("DIALOG")) return Advance() && DialogStatement(id, where);
  if (Is("ACCELERATORS")) return Advance() && AcceleratorsStatement(id, where);
  if (Is("BITMAP")) return Advance() && BitmapStatement(id, where);
  if (Is("ICON")) return Advance() && IconStatement(id, where);
  if (Is("RCDATA")) return Advance() && RcDataStatement(id, where);
  if (Is("MENU")) return Advance() && MenuStatement(id, where);
  if (Is("DIALOGEX")) return Fail("DIALOGEX is not supported: the templates are DIALOG");
  return Fail("unknown resource type '" + type + "'");
}

bool Parser::StringTable() {
  if (!Advance() || !SkipResourceOptions() || !Begin()) return false;
  while (!IsBlockEnd()) {
    if (AtEnd()) return Fail("missing END");
    const Location where = current.where;
    std::uint16_t id = 0;
    if (!Id("string id", id)) return false;
    // The comma between id and text is optional: `5, "a"` and `5 "a"` are the same.
    if (IsPunct(',') && !Advance()) return false;
    std::u16string text;
    if (!Text("the string", text)) return false;
    // The length of a string is stored as a 16-bit count in front of it.
    if (text.size() > 0xFFFF) return diagnostics.Error(where, "string is too long");
    // Ids are unique over the whole script, across tables and languages. A repeat is an error even
    // if the text is the same.
    const auto existing = strings.find(id);
    if (existing != strings.end()) {
      return diagnostics.Error(where, "string " + std::to_string(id) + " is already defined at " +
                                          existing->second.where.file + ":" +
                                          std::to_string(existing->second.where.line));
    }
    strings.emplace(id, StoredString{std::move(text), where, scriptLanguage});
  }
  return EndOfBlock();
}

bool Parser::AddStringBlocks() {
  std::map<std::uint16_t, std::array<std::u16string, kStringsPerBlock>> blocks;
  // The pointers stay valid because `strings` is not changed while they are in use.
  std::map<std::uint16_t, const StoredString*> firstUse;
  for (const auto& [id, stored] : strings) {
    // Blocks count from 1: id 17 goes to block 17 / 16 + 1 = 2, slot 1. The highest id, 65535,
    // gives block 4096. Slots that no string claims stay empty.
    const auto block = static_cast<std::uint16_t>(id / kStringsPerBlock + 1);
    blocks[block][id % kStringsPerBlock] = stored.text;
    // emplace keeps an entry that is already there, so this is the first string met in the block.
    // Comparing each one with it is enough to prove that all share one language.
    const StoredString* first = firstUse.emplace(block, &stored).first->second;
    // A block is one resource, and a resource has one language: other compilers would
    // make a block per language, of which the program sees only one.
    if (first->language != stored.language) {
      return diagnostics.Error(stored.where, "string " + std::to_string(id) +
                                                 " shares its block of 16 with a string of another "
                                                 "LANGUAGE at " +
                                                 first->where.file + ":" +
                                                 std::to_string(first->where.line));
    }
  }
  for (const auto& [block, texts] : blocks) {
    if (!out.Add(Resource{kStringType, block, EncodeStringBlock(texts), firstUse[block]->where},
                 diagnostics)) {
      return false;
    }
  }
  return true;
}

bool Parser::DialogStatement(std::uint16_t id, const Location& where) {
  // Collected completely before it is encoded, because the final style depends on which options
  // appeared, in whatever order.
  Dialog dialog;
  if (!SkipResourceOptions() || !Coordinate("x", dialog.x) || !Expect(',') ||
      !Coordinate("y", dialog.y) || !Expect(',') || !Coordinate("width", dialog.cx) ||
      !Expect(',') || !Coordinate("height", dialog.cy)) {
    return false;
  }
  bool styleGiven = false;
  bool fontGiven = false;
  Location styleWhere = where;
  while (!Is("BEGIN") && !IsPunct('{')) {
    if (Is("STYLE")) {
      styleGiven = true;
      styleWhere = current.where;
      // Starts from the bits so far, so WS_CAPTION from an earlier CAPTION survives and several
      // STYLE lines add up.
      if (!Advance() || !Style(dialog.style, dialog.style)) return false;
    } else if (Is("EXSTYLE")) {
      if (!Advance() || !Style(0, dialog.exStyle)) return false;
    } else if (Is("CAPTION")) {
      dialog.style |= kCaption;
      if (!Advance() || !Text("the caption", dialog.caption)) return false;
    } else if (Is("FONT")) {
      fontGiven = true;
      if (!Advance() || !Id("point size", dialog.pointSize) || !Expect(',') ||
          !Text("the face name", dialog.faceName)) {
        return false;
      }
    } else if (Is("MENU")) {
      dialog.hasMenu = true;
      if (!Advance() || !TextOrOrdinal(dialog.menu)) return false;
    } else if (Is("CLASS")) {
      dialog.hasClass = true;
      if (!Advance() || !TextOrOrdinal(dialog.windowClass)) return false;
    } else if (Is("LANGUAGE")) {
      // Read only for its syntax. The value is dropped and does not touch scriptLanguage.
      Value ignored;
      if (!Advance() || !Expression(ignored) || !Expect(',') || !Expression(ignored)) {
        return false;
      }
    } else {
      return Fail(
          "expected BEGIN or a dialog option (STYLE, EXSTYLE, CAPTION, FONT, MENU, "
          "CLASS) but found " +
          Describe(current));
    }
  }
  if (!Begin()) return false;
  while (!IsBlockEnd()) {
    if (!Control(dialog)) return false;
  }
  if (!EndOfBlock()) return false;
  // Added with | and not assigned, so that CAPTION without STYLE keeps its bits: 0x80880000 |
  // 0x00C00000 = 0x80C80000.
  if (!styleGiven) dialog.style |= kDefaultDialogStyle;
  // DS_SETFONT tells Windows that font data follows in the template, so the bit and the FONT
  // statement must agree. FONT sets the bit by itself; the bit without a FONT would make Windows
  // read other data as a font.
  if (fontGiven) {
    dialog.style |= kSetFontStyle;
  } else if (dialog.style & kSetFontStyle) {
    return diagnostics.Error(styleWhere, "DS_SETFONT needs a FONT statement");
  }
  // The template header holds the number of controls in 16 bits.
  if (dialog.controls.size() > 0xFFFF) return diagnostics.Error(where, "too many controls");
  return out.Add(Resource{kDialogType, id, EncodeDialog(dialog), where}, diagnostics);
}

bool Parser::Control(Dialog& dialog) {
  static constexpr ShortForm kShortForms[] = {
      {"LTEXT", kStaticAtom, true, false, 0, kGroup},
      {"RTEXT", kStaticAtom, true, false, kRightText, kRightText | kGroup},
      {"CTEXT", kStaticAtom, true, false, kCenterText, kCenterText | kGroup},
      {"PUSHBUTTON", kButtonAtom, true, false, kTabStop, kTabStop},
      {"DEFPUSHBUTTON", kButtonAtom, true, false, kDefPushButton | kTabStop,
       kDefPushButton | kTabStop},
      {"EDITTEXT", kEditAtom, false, false, kBorder | kTabStop, kBorder | kTabStop},
      {"COMBOBOX", kComboBoxAtom, false, false, 0, kSimpleCombo | kTabStop},
      {"ICON", kStaticAtom, true, true, kIconStatic, kIconStatic},
  };
  if (AtEnd()) return Fail("missing END");
  if (Is("CONTROL")) return GenericControl(dialog);
  // Whole words are compared, so the order of the rows does not matter, even for PUSHBUTTON and
  // DEFPUSHBUTTON. The keyword is left for ShortFormControl to consume.
  for (const ShortForm& form : kShortForms) {
    if (Is(form.keyword)) return ShortFormControl(form, dialog);
  }
  if (current.kind == TokenKind::Identifier) {
    return Fail("unknown control statement '" + current.text + "'");
  }
  return Fail("expected a control or END but found " + Describe(current));
}

// CONTROL text, id, class, style, x, y, cx, cy [, exstyle]
bool Parser::GenericControl(Dialog& dialog) {
  // The chain below reads the fields in script order and stops at the first failure. The style
  // starts as a visible child, so a script has to write NOT WS_VISIBLE to hide the control.
  DialogControl control;
  if (!Advance() || !TextOrOrdinal(control.text) || !Expect(',') ||
      !Word("control id", control.id) || !Expect(',') || !ControlClass(control.windowClass) ||
      !Expect(',') || !Style(kChild | kVisible, control.style) || !Expect(',') ||
      !Coordinate("x", control.x) || !Expect(',') || !Coordinate("y", control.y) || !Expect(',') ||
      !Coordinate("width", control.cx) || !Expect(',') || !Coordinate("height", control.cy)) {
    return false;
  }
  if (IsPunct(',') && (!Advance() || !Style(0, control.exStyle))) return false;
  dialog.controls.push_back(std::move(control));
  return true;
}

// KEYWORD [text,] id, x, y, cx, cy [, style [, exstyle]]  (ICON: cx and cy optional)
bool Parser::ShortFormControl(const ShortForm& form, Dialog& dialog) {
  DialogControl control;
  control.windowClass.isOrdinal = true;
  control.windowClass.ordinal = form.atom;
  if (!Advance()) return false;
  // tw-rc has no named resources, so an icon is named by its number.
  if (std::string_view(form.keyword) == "ICON" && current.kind == TokenKind::String) {
    // Without this test TextOrOrdinal would accept the string as a name.
    return Fail("ICON names its icon by number");
  }
  if (form.hasText && (!TextOrOrdinal(control.text) || !Expect(','))) return false;
  if (!Word("control id", control.id) || !Expect(',') || !Coordinate("x", control.x) ||
      !Expect(',') || !Coordinate("y", control.y)) {
    return false;
  }
  // For ICON a comma after y means that width and height follow, so a style can be given only
  // together with a size. For the other forms the size is required, and Expect reports it when
  // missing.
  const bool sized = !form.sizeOptional || IsPunct(',');
  if (sized && (!Expect(',') || !Coordinate("width", control.cx) || !Expect(',') ||
                !Coordinate("height", control.cy))) {
    return false;
  }
  // Stands only if no style follows; otherwise the call below overwrites it. A COMBOBOX without a
  // style gets 0x50010001, but with style 0x3 it gets 0x50000003, without the tab stop.
  control.style = kChild | kVisible | form.defaultStyle;
  if (IsPunct(',')) {
    if (!Advance() || !Style(kChild | kVisible | form.baseStyle, control.style)) return false;
    if (IsPunct(',') && (!Advance() || !Style(0, control.exStyle))) return false;
  }
  dialog.controls.push_back(std::move(control));
  return true;
}

bool Parser::ControlClass(NameOrOrdinal& out) {
  out = NameOrOrdinal{};
  if (current.kind == TokenKind::String) {
    const Location where = current.where;
    if (!Text("class name", out.name)) return false;
    if (out.name.empty()) return diagnostics.Error(where, "empty class name");
    // A quoted predefined name is turned into its atom, so "Button" and BUTTON produce the same
    // template.
    const std::uint16_t atom = ClassAtom(out.name);
    if (atom != 0) {
      out = NameOrOrdinal{};
      out.isOrdinal = true;
      out.ordinal = atom;
    }
    return true;
  }
  if (current.kind == TokenKind::Identifier) {
    // Goes through ClassAtom and not Is, so a bare class word may be in any case. Other names must
    // be quoted.
    const std::uint16_t atom = ClassAtom(std::u16string(current.text.begin(), current.text.end()));
    if (atom != 0) {
      out.isOrdinal = true;
      out.ordinal = atom;
      return Advance();
    }
  }
  return Fail("expected a class name but found " + Describe(current));
}

bool Parser::AcceleratorsStatement(std::uint16_t id, const Location& where) {
  std::vector<Accelerator> table;
  if (!SkipResourceOptions() || !Begin()) return false;
  while (!IsBlockEnd()) {
    if (AtEnd()) return Fail("missing END");
    if (!AcceleratorEntry(table)) return false;
  }
  if (!EndOfBlock()) return false;
  // Reported at the resource's id, since parsing has already moved past the block.
  if (table.empty()) return diagnostics.Error(where, "empty accelerator table");
  return out.Add(Resource{kAcceleratorType, id, EncodeAccelerators(table), where}, diagnostics);
}

// "A" | "^A" | number, command { , VIRTKEY | ASCII | CONTROL | SHIFT | ALT | NOINVERT }
bool Parser::AcceleratorEntry(std::vector<Accelerator>& table) {
  // A copy, because the meaning of the key depends on VIRTKEY, which comes after the command id. A
  // string key is decoded once all options are known; a number is stored at once.
  const Token event = current;
  Accelerator entry;
  if (event.kind == TokenKind::String) {
    if (!Advance()) return false;
  } else if (!Word("key code", entry.key)) {
    return false;
  }
  if (!Expect(',') || !Word("command id", entry.command)) return false;
  bool virtualKey = false;
  bool ascii = false;
  // Options may come in any order, and repeats change nothing.
  while (IsPunct(',')) {
    if (!Advance()) return false;
    if (Is("VIRTKEY")) {
      virtualKey = true;
    } else if (Is("ASCII")) {
      ascii = true;
    } else if (Is("CONTROL")) {
      entry.flags |= kControl;
    } else if (Is("SHIFT")) {
      entry.flags |= kShift;
    } else if (Is("ALT")) {
      entry.flags |= kAlt;
    } else if (Is("NOINVERT")) {
      entry.flags |= kNoInvert;
    } else {
      return Fail("unknown accelerator option " + Describe(current));
    }
    if (!Advance()) return false;
  }
  // With neither word given the entry is treated as ASCII.
  if (virtualKey && ascii) {
    return diagnostics.Error(event.where, "an accelerator is either VIRTKEY or ASCII");
  }
  if (virtualKey) entry.flags |= kVirtKey;
  if (event.kind == TokenKind::String) {
    if (!event.validText) return diagnostics.Error(event.where, "string is not valid UTF-8");
    const std::u16string& key = event.wideText;
    // One UTF-16 unit, so a character that needs a surrogate pair is refused. In the ^ form below,
    // the test against 0x80 must precede std::isalpha, which is defined only for values that fit
    // an unsigned char.
    if (key.size() == 1) {
      // A letter's virtual key code is its capital's; the lower case code is another key.
      if (virtualKey && key[0] >= u'a' && key[0] <= u'z') {
        return diagnostics.Error(event.where, "a VIRTKEY letter is written in capitals");
      }
      entry.key = key[0];
    } else if (key.size() == 2 && key[0] == u'^' && key[1] < 0x80 && std::isalpha(key[1])) {
      if (virtualKey) {
        return diagnostics.Error(event.where, "\"^\" keys cannot be VIRTKEY");
      }
      // Control characters lie 0x40 below the capitals: "^C" and "^c" both give 0x43 - 0x40 = 3.
      entry.key = static_cast<std::uint16_t>(std::toupper(key[1]) - '@');
    } else {
      return diagnostics.Error(event.where,
                               "accelerator key must be one character or ^ and a letter");
    }
  }
  table.push_back(entry);
  return true;
}

// The file named by the current string token, found beside the file that names it, the
// main script or an include folder.
bool Parser::NamedFile(std::vector<std::uint8_t>& bytes) {
  // Leaves `current` on the name, unlike the other parsing methods, so that callers can still
  // quote it in their own errors. They advance afterwards.
  if (current.kind != TokenKind::String || current.wide) {
    return Fail("expected a file name in quotes but found " + Describe(current));
  }
  const fs::path found = files.Find(current.text, fs::path(current.where.file).parent_path());
  if (found.empty()) return Fail("cannot find file '" + current.text + "'");
  if (!files.Read(found, bytes)) return Fail("cannot read '" + found.string() + "'");
  return true;
}

bool Parser::BitmapStatement(std::uint16_t id, const Location& where) {
  std::vector<std::uint8_t> file;
  std::vector<std::uint8_t> bitmap;
  std::string error;
  if (!SkipResourceOptions() || !NamedFile(file)) return false;
  if (!BitmapFromFile(file, bitmap, error)) return Fail("'" + current.text + "': " + error);
  // Advances only now because the message above needs the file name in `current`.
  return Advance() && out.Add(Resource{kBitmapType, id, std::move(bitmap), where}, diagnostics);
}

// An icon file becomes one RT_ICON per image, numbered from 1 across the script, and the
// RT_GROUP_ICON `id` that lists them.
bool Parser::IconStatement(std::uint16_t id, const Location& where) {
  std::vector<std::uint8_t> file;
  std::vector<IconImage> images;
  std::string error;
  if (!SkipResourceOptions() || !NamedFile(file)) return false;
  if (!IconFromFile(file, images, error)) return Fail("'" + current.text + "': " + error);
  // Image ids are 16 bits wide. With 0xFFFE as the next id two images still fit, as 0xFFFE and
  // 0xFFFF; a third would wrap to 0.
  if (nextIconImageId + images.size() > 0x10000) return Fail("too many icon images");
  std::vector<std::uint16_t> ids;
  for (std::size_t i = 0; i < images.size(); ++i) {
    ids.push_back(static_cast<std::uint16_t>(nextIconImageId++));
  }
  // Must come before the loop, which moves the pixel data out of `images`.
  std::vector<std::uint8_t> group = EncodeGroupIcon(images, ids);
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (!out.Add(Resource{kIconType, ids[i], std::move(images[i].data), where}, diagnostics)) {
      return false;
    }
  }
  return Advance() && out.Add(Resource{kGroupIconType, id, std::move(group), where}, diagnostics);
}

// Numbers are 16-bit words (32-bit with an L suffix); "text" is UTF-8 bytes and L"text"
// UTF-16 units, neither terminated. A file name instead of a block takes the file as is.
bool Parser::RcDataStatement(std::uint16_t id, const Location& where) {
  if (!SkipResourceOptions()) return false;
  if (current.kind == TokenKind::String) {
    std::vector<std::uint8_t> file;
    return NamedFile(file) && Advance() &&
           out.Add(Resource{kRcDataType, id, std::move(file), where}, diagnostics);
  }
  if (!Begin()) return false;
  ByteWriter data;
  bool first = true;
  while (!IsBlockEnd()) {
    if (AtEnd()) return Fail("missing END");
    // Commas are required between items, and one before END fails because a value must follow it.
    // An empty block is accepted and gives a resource of no bytes.
    if (!first && !Expect(',')) return false;
    first = false;
    if (current.kind == TokenKind::String) {
      // Strings one after another make one item, in the width of the first.
      const bool wide = current.wide;
      while (current.kind == TokenKind::String) {
        // The reverse is allowed: in L"a" "b" the second string is widened too, which gives two
        // 16-bit units.
        if (current.wide && !wide) return Fail("L\"...\" cannot continue a \"...\" item");
        if (!wide) {
          // Bytes are copied as they stand, without the UTF-8 check that wide items need for their
          // conversion.
          for (char c : current.text) data.Byte(static_cast<std::uint8_t>(c));
        } else if (!current.validText) {
          return Fail("string is not valid UTF-8");
        } else {
          for (char16_t unit : current.wideText) data.Word(unit);
        }
        if (!Advance()) return false;
      }
      continue;
    }
    const Location itemWhere = current.where;
    Value value;
    if (!Expression(value)) return false;
    // The suffix sets the width, not the size of the value: 65536 is refused while 65536L takes 32
    // bits. Negative values are accepted down to the signed minimum, so -1 is written as 0xFFFF.
    const std::int64_t low = value.isLong ? -0x80000000ll : -0x8000;
    const std::int64_t high = value.isLong ? 0xFFFFFFFFll : 0xFFFF;
    if (value.number < low || value.number > high) {
      return diagnostics.Error(itemWhere, "value " + std::to_string(value.number) +
                                              " does not fit in " + (value.isLong ? "32" : "16") +
                                              " bits");
    }
    if (value.isLong) {
      data.Dword(static_cast<std::uint32_t>(value.number & 0xFFFFFFFF));
    } else {
      data.Word(static_cast<std::uint16_t>(value.number & 0xFFFF));
    }
  }
  return EndOfBlock() && out.Add(Resource{kRcDataType, id, data.Take(), where}, diagnostics);
}

bool Parser::MenuStatement(std::uint16_t id, const Location& where) {
  std::vector<MenuItem> items;
  // MenuItems also consumes the closing END, so none is expected here.
  if (!SkipResourceOptions() || !Begin() || !MenuItems(items)) return false;
  if (items.empty()) return diagnostics.Error(where, "empty menu");
  return out.Add(Resource{kMenuType, id, EncodeMenu(items), where}, diagnostics);
}

// { MENUITEM "text", id [options] | MENUITEM SEPARATOR | POPUP "text" [options] BEGIN ... END } END
bool Parser::MenuItems(std::vector<MenuItem>& items) {
  while (!IsBlockEnd()) {
    if (AtEnd()) return Fail("missing END");
    MenuItem item;
    if (Is("MENUITEM")) {
      if (!Advance()) return false;
      // A separator takes neither text, id nor options, and its item keeps the values it was
      // constructed with.
      if (Is("SEPARATOR")) {
        if (!Advance()) return false;
      } else if (!Text("the item's text", item.text) || !Expect(',') ||
                 !Word("command id", item.id) || !MenuOptions(item.flags)) {
        return false;
      }
    } else if (Is("POPUP")) {
      item.popup = true;
      const Location where = current.where;
      // Recursion handles the nested block and its END, so on return `current` is on whatever
      // follows the popup. Options must stand before BEGIN.
      if (!Advance() || !Text("the popup's text", item.text) || !MenuOptions(item.flags) ||
          !Begin() || !MenuItems(item.children)) {
        return false;
      }
      if (item.children.empty()) return diagnostics.Error(where, "empty POPUP");
    } else {
      return Fail("expected MENUITEM, POPUP or END but found " + Describe(current));
    }
    items.push_back(std::move(item));
  }
  return EndOfBlock();
}

bool Parser::MenuOptions(std::uint16_t& flags) {
  static constexpr std::pair<const char*, std::uint16_t> kOptions[] = {
      {"CHECKED", kMenuChecked},       {"GRAYED", kMenuGrayed},   {"INACTIVE", kMenuInactive},
      {"MENUBARBREAK", kMenuBarBreak}, {"MENUBREAK", kMenuBreak}, {"HELP", kMenuHelp},
  };
  for (;;) {
    // Commas between options are optional, but one that is present must be followed by an option.
    // Without a comma an unknown word simply ends the list; that is how the next MENUITEM, BEGIN
    // or END is left for the caller.
    const bool comma = IsPunct(',');
    if (comma && !Advance()) return false;
    bool matched = false;
    for (const auto& [word, bit] : kOptions) {
      if (Is(word)) {
        flags |= bit;
        matched = true;
      }
    }
    if (!matched) {
      return comma ? Fail("unknown menu option " + Describe(current)) : true;
    }
    if (!Advance()) return false;
  }
}

}  // namespace rc
