// Readers for dialog templates, accelerator tables and icon groups.
#include "host/resource_formats.h"

#include "byte_reader.h"

namespace platform::resources {
namespace {

constexpr std::uint16_t kOrdinalMarker = 0xFFFF;
constexpr DWORD kSetFontStyle = 0x40;
constexpr WORD kLastAccelerator = 0x80;
// Three words are read from each entry and two bytes skipped, which makes 8.
constexpr std::size_t kAcceleratorEntrySize = 8;
constexpr WORD kIconResourceType = 1;
constexpr std::size_t kGroupIconEntrySize = 14;

// Menu and class fields: 0 = absent, 0xFFFF + ordinal, or a string whose first unit is
// that first word.
bool ReadNameOrOrdinal(ByteReader& in, NameOrOrdinal& out) {
  out = NameOrOrdinal{};
  std::uint16_t first = 0;
  if (!in.Word(first)) return false;
  if (first == 0) return true;
  if (first == kOrdinalMarker) {
    out.isOrdinal = true;
    return in.Word(out.ordinal);
  }
  std::u16string rest;
  if (!in.String(rest)) return false;
  // The first unit was consumed while testing for the marker, so it goes back in front of the
  // rest: the units O, K, 0 give first = O, rest = K and the name OK.
  out.name.push_back(static_cast<char16_t>(first));
  out.name += rest;
  return true;
}

bool ReadItem(ByteReader& in, DialogItemTemplate& item) {
  // Items start on a four-byte boundary counted from the start of the template: at position 26 two
  // bytes are skipped, at 28 none.
  if (!in.AlignToDword()) return false;
  if (!in.Dword(item.style) || !in.Dword(item.exStyle) || !in.Short(item.x) || !in.Short(item.y) ||
      !in.Short(item.cx) || !in.Short(item.cy) || !in.Word(item.id)) {
    return false;
  }
  if (!ReadNameOrOrdinal(in, item.windowClass) || !ReadNameOrOrdinal(in, item.text)) {
    return false;
  }
  // The creation-data size word counts itself.
  std::uint16_t extra = 0;
  if (!in.Word(extra)) return false;
  item.creationData.clear();
  if (extra == 0) return true;
  // A size of 1 cannot cover the size word itself. The loop below starts at 2 for the same reason,
  // so a size of 6 reads four data bytes.
  if (extra < 2) return false;
  for (std::uint16_t i = 2; i < extra; ++i) {
    std::uint8_t byte = 0;
    if (!in.Byte(byte)) return false;
    item.creationData.push_back(byte);
  }
  return true;
}

}  // namespace

std::u16string_view PredefinedClassName(WORD atom) {
  switch (atom) {
    case kButtonClassAtom:
      return u"BUTTON";
    case kEditClassAtom:
      return u"EDIT";
    case kStaticClassAtom:
      return u"STATIC";
    case kListBoxClassAtom:
      return u"LISTBOX";
    case kScrollBarClassAtom:
      return u"SCROLLBAR";
    case kComboBoxClassAtom:
      return u"COMBOBOX";
    default:
      return {};
  }
}

// Fields are read strictly in stored order, since each variable-length field decides where the
// next one starts. On failure, out keeps whatever was read up to that point.
bool ParseDialogTemplate(const void* bytes, std::size_t size, DialogTemplate& out) {
  out = DialogTemplate{};
  ByteReader in(bytes, size);
  std::uint16_t count = 0;
  if (!in.Dword(out.style) || !in.Dword(out.exStyle) || !in.Word(count) || !in.Short(out.x) ||
      !in.Short(out.y) || !in.Short(out.cx) || !in.Short(out.cy)) {
    return false;
  }
  if (!ReadNameOrOrdinal(in, out.menu) || !ReadNameOrOrdinal(in, out.windowClass) ||
      !in.String(out.title)) {
    return false;
  }
  out.hasFont = (out.style & kSetFontStyle) != 0;
  // Point size and face name are stored only when the style bit is set; reading them without it
  // would consume bytes of the first item.
  if (out.hasFont && (!in.Word(out.pointSize) || !in.String(out.faceName))) return false;
  out.items.resize(count);
  for (DialogItemTemplate& item : out.items) {
    if (!ReadItem(in, item)) return false;
  }
  return true;
}

// The table ends at the entry carrying the last-entry flag, which must also be the end of the
// data. An empty table, one without the flag or one with entries after it fails.
bool ParseAccelerators(const void* bytes, std::size_t size, std::vector<ACCEL>& out) {
  out.clear();
  if (size % kAcceleratorEntrySize != 0) return false;
  ByteReader in(bytes, size);
  std::uint16_t flags = 0;
  std::uint16_t key = 0;
  std::uint16_t cmd = 0;
  while (in.Word(flags) && in.Word(key) && in.Word(cmd) && in.Skip(2)) {
    // The end flag belongs to the stored form only, so it is removed: flags 0x81 give 0x01 and end
    // the table.
    out.push_back(ACCEL{static_cast<BYTE>(flags & ~kLastAccelerator), key, cmd});
    if (flags & kLastAccelerator) return in.Remaining() == 0;
  }
  return false;
}

bool ParseGroupIcon(const void* bytes, std::size_t size, std::vector<GroupIconEntry>& out) {
  out.clear();
  ByteReader in(bytes, size);
  std::uint16_t reserved = 0;
  std::uint16_t type = 0;
  std::uint16_t count = 0;
  if (!in.Word(reserved) || !in.Word(type) || !in.Word(count)) return false;
  if (reserved != 0 || type != kIconResourceType || count == 0) return false;
  // This one check covers every read in the loop below, which is why their results are not tested:
  // a count of 2 needs 28 bytes.
  if (in.Remaining() < count * kGroupIconEntrySize) return false;
  out.resize(count);
  for (GroupIconEntry& entry : out) {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    in.Byte(width);
    in.Byte(height);
    in.Byte(entry.colorCount);
    in.Skip(1);
    in.Word(entry.planes);
    in.Word(entry.bitCount);
    in.Dword(entry.bytesInRes);
    in.Word(entry.id);
    // A byte cannot hold 256, so a stored 0 stands for it.
    entry.width = width == 0 ? 256 : width;
    entry.height = height == 0 ? 256 : height;
  }
  return true;
}

}  // namespace platform::resources
