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
//   expr        := numbers and defined names with | & + - ~ unary minus and parentheses
//
// Keywords are case-insensitive; BEGIN and END may be written { and }. Short-form controls
// (LTEXT, RTEXT, CTEXT, PUSHBUTTON, DEFPUSHBUTTON, EDITTEXT, COMBOBOX, ICON) are always
// WS_CHILD | WS_VISIBLE plus their type (SS_RIGHT, BS_DEFPUSHBUTTON, SS_ICON ...); their
// usual extras (WS_GROUP for text, WS_TABSTOP for buttons ...) apply only when the script
// gives no style of its own. A style may use NOT to clear bits: `WS_TABSTOP | NOT WS_VISIBLE`.
// A dialog without STYLE is WS_POPUP | WS_BORDER | WS_SYSMENU; FONT adds DS_SETFONT, and
// CAPTION only sets the title (it adds no caption style: the program's dialogs have none).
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
  bool AndExpression(Value& out);
  bool Sum(Value& out);
  bool Unary(Value& out);
  bool Primary(Value& out);
  bool Ranged(const char* what, std::int64_t low, std::int64_t high, std::int64_t& out);
  bool Id(const char* what, std::uint16_t& out);       // 0 to 65535
  bool Word(const char* what, std::uint16_t& out);     // -32768 to 65535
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
  };
  std::map<std::uint16_t, StoredString> strings;
  std::uint32_t nextIconImageId = 1;
};

}  // namespace rc
