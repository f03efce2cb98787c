#pragma once
// Recursive descent over the preprocessed tokens of a resource script:
//
//   script      := { statement }
//   statement   := STRINGTABLE [options] BEGIN { id [,] "text" } END
//                | LANGUAGE expr , expr
//                | id DIALOG [options] x , y , cx , cy { dialog-option } BEGIN { control } END
//                | id ACCELERATORS [options] BEGIN { key , command { , flag } } END
//                | id BITMAP [options] "file.bmp"
//                | id ICON [options] "file.ico"
//                | id RCDATA [options] ( "file" | BEGIN [ item { , item } ] END )
//                | id MENU [options] BEGIN menu-items END
//   expr        := numbers and defined names with | ^ & + - * / % ~ unary minus and
//                  parentheses, with C's precedence
//
// Keywords are written in capitals; BEGIN and END may be written { and }; strings written
// one after another are one string. Short-form controls start from WS_CHILD | WS_VISIBLE and
// their defaults when the script gives no style, and from WS_CHILD | WS_VISIBLE and their
// base style when it does; the given style is then added to that, and NOT x clears x:
//
//   statement       defaults                     base style
//   LTEXT           SS_LEFT | WS_GROUP           SS_LEFT
//   RTEXT           SS_RIGHT | WS_GROUP          SS_RIGHT
//   CTEXT           SS_CENTER | WS_GROUP         SS_CENTER
//   PUSHBUTTON      BS_PUSHBUTTON | WS_TABSTOP   the same
//   DEFPUSHBUTTON   BS_DEFPUSHBUTTON | WS_TABSTOP  the same
//   EDITTEXT        ES_LEFT | WS_BORDER | WS_TABSTOP  the same
//   COMBOBOX        CBS_SIMPLE | WS_TABSTOP      none (CBS_SIMPLE would turn CBS_DROPDOWN
//                                                into CBS_DROPDOWNLIST)
//   ICON            SS_ICON                      SS_ICON
//
// so `EDITTEXT 1, 0, 0, 50, 12, ES_MULTILINE` keeps its border and tab stop and
// `PUSHBUTTON "A", 1, 0, 0, 9, 9, NOT WS_TABSTOP` loses its tab stop. CONTROL starts from
// WS_CHILD | WS_VISIBLE. A dialog's STYLE statements add up (NOT clearing as above) from 0;
// CAPTION adds WS_CAPTION to them wherever it stands; a dialog without STYLE is
// WS_POPUP | WS_BORDER | WS_SYSMENU (with WS_CAPTION when it has a CAPTION), and FONT adds
// DS_SETFONT.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "formats.h"
#include "lexer.h"
#include "resource_set.h"
#include "source_files.h"
#include "token_source.h"

namespace rc {

class Parser {
 public:
  Parser(TokenSource& tokens, SourceFiles& files, Diagnostics& diagnostics, ResourceSet& out);

  // Parses the whole script into `out`; false at the first error.
  bool Run();

 private:
  struct Value {
    std::int64_t number = 0;
    bool isLong = false;  // some number in it had an L suffix
  };
  struct ShortForm;

  // Tokens.
  bool Advance();
  bool Is(const char* keyword) const;
  bool IsPunct(char c) const;
  bool AtEnd() const { return current.kind == TokenKind::End; }
  bool Fail(const std::string& message) const;
  bool Expect(char punct);
  bool Begin();
  bool IsBlockEnd() const;
  bool EndOfBlock();
  bool SkipResourceOptions();

  // Values.
  bool Expression(Value& out);
  bool XorExpression(Value& out);
  bool AndExpression(Value& out);
  bool Sum(Value& out);
  bool Product(Value& out);
  bool Unary(Value& out);
  bool Within32Bits(const Value& value, const Location& where);
  bool Primary(Value& out);
  bool Ranged(const char* what, std::int64_t low, std::int64_t high, std::int64_t& out);
  bool Id(const char* what, std::uint16_t& out);    // 0 to 65535
  bool Word(const char* what, std::uint16_t& out);  // -32768 to 65535
  bool Coordinate(const char* what, std::int16_t& out);
  bool Dword(const char* what, std::uint32_t& out);
  bool Style(std::uint32_t start, std::uint32_t& out);
  bool Text(const char* what, std::u16string& out);
  bool TextOrOrdinal(NameOrOrdinal& out);

  // Statements.
  bool Statement();
  bool StringTable();
  bool DialogStatement(std::uint16_t id, const Location& where);
  bool Control(Dialog& dialog);
  bool GenericControl(Dialog& dialog);
  bool ShortFormControl(const ShortForm& form, Dialog& dialog);
  bool ControlClass(NameOrOrdinal& out);
  bool AcceleratorsStatement(std::uint16_t id, const Location& where);
  bool AcceleratorEntry(std::vector<Accelerator>& table);
  bool BitmapStatement(std::uint16_t id, const Location& where);
  bool IconStatement(std::uint16_t id, const Location& where);
  bool RcDataStatement(std::uint16_t id, const Location& where);
  bool MenuStatement(std::uint16_t id, const Location& where);
  bool MenuItems(std::vector<MenuItem>& items);
  bool MenuOptions(std::uint16_t& flags);
  bool NamedFile(std::vector<std::uint8_t>& bytes);
  bool AddStringBlocks();

  TokenSource& tokens;
  SourceFiles& files;
  Diagnostics& diagnostics;
  ResourceSet& out;
  Token current;
  struct StoredString {
    std::u16string text;
    Location where;
    std::int64_t language;
  };
  std::map<std::uint16_t, StoredString> strings;
  // The last LANGUAGE statement's language; -1 before any. Resources carry none, but
  // strings of two languages are not put into one block.
  std::int64_t scriptLanguage = -1;
  std::uint32_t nextIconImageId = 1;
};

}  // namespace rc
