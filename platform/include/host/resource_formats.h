#pragma once
// Readers for the handheld's structured resource formats, for the areas that build
// things from resources (dialogs from templates, accelerator tables, icons). Each reader
// checks every length against the data it is given and returns false on malformed data,
// leaving the output in an unspecified but valid state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

namespace platform::resources {

// Atoms that stand for the predefined control classes in dialog templates.
constexpr WORD kButtonClassAtom = 0x0080;
constexpr WORD kEditClassAtom = 0x0081;
constexpr WORD kStaticClassAtom = 0x0082;
constexpr WORD kListBoxClassAtom = 0x0083;
constexpr WORD kScrollBarClassAtom = 0x0084;
constexpr WORD kComboBoxClassAtom = 0x0085;

// The class name an atom stands for ("BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR",
// "COMBOBOX"), or an empty view for any other value.
std::u16string_view PredefinedClassName(WORD atom);

// A template field that holds either a number (stored as 0xFFFF + ordinal) or a text.
struct NameOrOrdinal {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::u16string name;  // empty when absent or when isOrdinal
};

// One control of a dialog template. Rectangles are in dialog units.
struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  WORD id = 0;                     // 0xFFFF for unnamed controls (id -1)
  NameOrOrdinal windowClass;       // atom (see above) or class name
  NameOrOrdinal text;              // text, or ordinal of a bitmap or icon resource
  std::vector<BYTE> creationData;  // bytes after the creation-data size word
};

// A dialog template (the classic, non-extended format).
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  NameOrOrdinal menu;         // absent: neither ordinal nor name
  NameOrOrdinal windowClass;  // absent: the dialog class
  std::u16string title;
  bool hasFont = false;  // DS_SETFONT (0x40) in the style
  WORD pointSize = 0;
  std::u16string faceName;
  std::vector<DialogItemTemplate> items;  // in template order
};

// Reads an RT_DIALOG resource: the header, its menu, class, title and font, then the
// DWORD-aligned items (counted by the header). False on truncated or malformed data.
bool ParseDialogTemplate(const void* bytes, std::size_t size, DialogTemplate& out);

// Reads an RT_ACCELERATOR resource: 8-byte entries up to the one marked last (0x80 in its
// flags, which is removed). False when the data is not whole entries, no entry is marked
// last, or entries follow the last one.
bool ParseAccelerators(const void* bytes, std::size_t size, std::vector<ACCEL>& out);

// One image of an icon group; the image itself is the RT_ICON resource `id`.
struct GroupIconEntry {
  int width = 0;  // pixels; a stored 0 means 256
  int height = 0;
  BYTE colorCount = 0;
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD bytesInRes = 0;
  WORD id = 0;
};

// Reads an RT_GROUP_ICON resource (directory of 14-byte entries with 16-bit ids). False
// on a wrong header, no images, or entries past the end.
bool ParseGroupIcon(const void* bytes, std::size_t size, std::vector<GroupIconEntry>& out);

}  // namespace platform::resources
