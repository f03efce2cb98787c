/*
 * Serialises parsed dialogs, menus, accelerators and strings into resource bytes. Each encoder
 * fills its own writer from front to back, so calls share no state. The order of the writes is the
 * format: variable-length fields carry no offsets, and a reader reaches one only by walking those
 * before it. Counts and lengths are narrowed to 16 bits without a check, so callers must keep them
 * below 65536.
 */
#include "formats.h"

#include "byte_writer.h"

namespace rc {
namespace {

constexpr std::uint16_t kOrdinalMarker = 0xFFFF;
constexpr std::uint16_t kLastAccelerator = 0x80;

// The marker word tells a reader that a number follows instead of text: ordinal 5 becomes 0xFFFF,
// 0x0005.
void WriteNameOrOrdinal(ByteWriter& out, const NameOrOrdinal& field) {
  if (field.isOrdinal) {
    out.Word(kOrdinalMarker);
    out.Word(field.ordinal);
  } else {
    out.String(field.name);
  }
}

void WriteMenuItems(ByteWriter& out, const std::vector<MenuItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    std::uint16_t flags = item.flags;
    if (item.popup) flags |= kMenuPopup;
    // A level has no count, so this bit alone ends it. A popup with flags 0 that closes its level
    // is written as 0x0090.
    if (i + 1 == items.size()) flags |= kMenuEnd;
    out.Word(flags);
    // Popups have no id word; the popup bit tells the reader to expect text next, then the
    // children.
    if (!item.popup) out.Word(item.id);
    out.String(item.text);
    if (item.popup) WriteMenuItems(out, item.children);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeDialog(const Dialog& dialog) {
  ByteWriter out;
  out.Dword(dialog.style);
  out.Dword(dialog.exStyle);
  out.Word(static_cast<std::uint16_t>(dialog.controls.size()));
  out.Word(static_cast<std::uint16_t>(dialog.x));
  out.Word(static_cast<std::uint16_t>(dialog.y));
  out.Word(static_cast<std::uint16_t>(dialog.cx));
  out.Word(static_cast<std::uint16_t>(dialog.cy));
  if (dialog.hasMenu) {
    WriteNameOrOrdinal(out, dialog.menu);
  } else {
    out.Word(0);
  }
  if (dialog.hasClass) {
    WriteNameOrOrdinal(out, dialog.windowClass);
  } else {
    out.Word(0);
  }
  out.String(dialog.caption);
  // The reader tests the same style bit, so these two fields must appear exactly when it is set.
  if (dialog.style & kSetFontStyle) {
    out.Word(dialog.pointSize);
    out.String(dialog.faceName);
  }
  for (const DialogControl& control : dialog.controls) {
    out.AlignToDword();
    out.Dword(control.style);
    out.Dword(control.exStyle);
    out.Word(static_cast<std::uint16_t>(control.x));
    out.Word(static_cast<std::uint16_t>(control.y));
    out.Word(static_cast<std::uint16_t>(control.cx));
    out.Word(static_cast<std::uint16_t>(control.cy));
    out.Word(control.id);
    WriteNameOrOrdinal(out, control.windowClass);
    WriteNameOrOrdinal(out, control.text);
    out.Word(0);  // no creation data
  }
  return out.Take();
}

std::vector<std::uint8_t> EncodeMenu(const std::vector<MenuItem>& items) {
  ByteWriter out;
  out.Word(0);  // version
  out.Word(0);  // header size
  WriteMenuItems(out, items);
  return out.Take();
}

std::vector<std::uint8_t> EncodeAccelerators(const std::vector<Accelerator>& table) {
  ByteWriter out;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const bool last = i + 1 == table.size();
    // The table carries no count; the mark ends it. Flags 0x09 become 0x89 on the last entry, and
    // an empty table gives no bytes.
    out.Word(static_cast<std::uint16_t>(table[i].flags | (last ? kLastAccelerator : 0)));
    out.Word(table[i].key);
    out.Word(table[i].command);
    out.Word(0);
  }
  return out.Take();
}

std::vector<std::uint8_t> EncodeStringBlock(const std::array<std::u16string, 16>& strings) {
  ByteWriter out;
  for (const std::u16string& text : strings) {
    // Empty strings still get their zero length, because a string is found by its position in the
    // block. The length counts UTF-16 units, so a surrogate pair counts as two.
    out.Word(static_cast<std::uint16_t>(text.size()));
    for (char16_t unit : text) out.Word(unit);
  }
  return out.Take();
}

}  // namespace rc
