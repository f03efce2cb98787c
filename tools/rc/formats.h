#pragma once
// The handheld's binary resource formats, written from what the parser read: dialog
// templates, menus, accelerator tables and string blocks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// Dialog templates and menus: a field that is a number (0xFFFF + ordinal) or a text.
struct NameOrOrdinal {
  bool isOrdinal = false;
  std::uint16_t ordinal = 0;
  std::u16string name;
};

struct DialogControl {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint16_t id = 0;
  NameOrOrdinal windowClass;  // predefined classes as their atoms
  NameOrOrdinal text;
};

struct Dialog {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  bool hasMenu = false;
  NameOrOrdinal menu;
  bool hasClass = false;
  NameOrOrdinal windowClass;
  std::u16string caption;
  std::uint16_t pointSize = 0;  // written when the style has DS_SETFONT
  std::u16string faceName;
  std::vector<DialogControl> controls;
};

constexpr std::uint32_t kSetFontStyle = 0x40;  // DS_SETFONT

// Header, then each control on a 4-byte boundary from the start of the template.
std::vector<std::uint8_t> EncodeDialog(const Dialog& dialog);

struct MenuItem {
  std::u16string text;
  std::uint16_t flags = 0;  // MF_* option bits; MF_POPUP and MF_END are added when written
  std::uint16_t id = 0;     // commands only
  bool popup = false;
  std::vector<MenuItem> children;  // popups only, never empty
};

constexpr std::uint16_t kMenuGrayed = 0x0001;
constexpr std::uint16_t kMenuInactive = 0x0002;
constexpr std::uint16_t kMenuChecked = 0x0008;
constexpr std::uint16_t kMenuPopup = 0x0010;
constexpr std::uint16_t kMenuBarBreak = 0x0020;
constexpr std::uint16_t kMenuBreak = 0x0040;
constexpr std::uint16_t kMenuEnd = 0x0080;
constexpr std::uint16_t kMenuHelp = 0x4000;

// Standard menu template: a zero version and header size, then the items depth first,
// the last item of every level marked with MF_END.
std::vector<std::uint8_t> EncodeMenu(const std::vector<MenuItem>& items);

struct Accelerator {
  std::uint16_t flags = 0;  // FVIRTKEY 1, FNOINVERT 2, FSHIFT 4, FCONTROL 8, FALT 0x10
  std::uint16_t key = 0;
  std::uint16_t command = 0;
};

// 8-byte entries (flags, key, command, padding), 0x80 added to the last entry's flags.
std::vector<std::uint8_t> EncodeAccelerators(const std::vector<Accelerator>& table);

// 16 strings, each a 16-bit length and its UTF-16 units (no terminator).
std::vector<std::uint8_t> EncodeStringBlock(const std::array<std::u16string, 16>& strings);

}  // namespace rc
