// The string table: blocks of 16 strings, block id = string id / 16 + 1, each string a
// 16-bit length followed by that many UTF-16 units. LoadString in its wide copying and
// pointer forms and its narrow (UTF-8) form.
#include <algorithm>
#include <bit>
#include <cstring>

#include "byte_reader.h"
#include "host/resources.h"
#include "platform/resources.h"

// The pointer form hands out the stored bytes as 16-bit characters directly.
static_assert(std::endian::native == std::endian::little);

namespace platform::resources {
namespace {

constexpr UINT kStringsPerBlock = 16;

// Appends code point `c` as UTF-8 if it fits in `room` bytes; false when it does not.
bool AppendUtf8(char32_t c, char* out, int& length, int room) {
  char bytes[4];
  int count = 0;
  if (c < 0x80) {
    bytes[count++] = static_cast<char>(c);
  } else if (c < 0x800) {
    bytes[count++] = static_cast<char>(0xC0 | (c >> 6));
    bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes[count++] = static_cast<char>(0xE0 | (c >> 12));
    bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes[count++] = static_cast<char>(0xF0 | (c >> 18));
    bytes[count++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  if (length + count > room) return false;
  std::memcpy(out + length, bytes, static_cast<std::size_t>(count));
  length += count;
  return true;
}

}  // namespace

std::u16string_view FindString(UINT id) {
  const UINT block = id / kStringsPerBlock + 1;
  if (block > 0xFFFF) return {};
  const Entry* entry = Find(RT_STRING_ID, static_cast<WORD>(block));
  if (entry == nullptr) return {};
  ByteReader in(entry->data, entry->size);
  for (UINT index = 0; index <= id % kStringsPerBlock; ++index) {
    std::uint16_t length = 0;
    if (!in.Word(length)) return {};
    const std::size_t start = in.Position();
    if (!in.Skip(2u * length)) return {};
    if (index == id % kStringsPerBlock) {
      return {reinterpret_cast<const char16_t*>(entry->data + start), length};
    }
  }
  return {};
}

}  // namespace platform::resources

int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax < 0) return 0;
  const std::u16string_view text = platform::resources::IsProgramInstance(instance)
                                       ? platform::resources::FindString(id)
                                       : std::u16string_view{};
  if (bufferMax == 0) {
    const LPCWSTR stored = text.empty() ? nullptr : text.data();
    std::memcpy(buffer, &stored, sizeof stored);
    return static_cast<int>(text.size());
  }
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(bufferMax) - 1);
  if (count > 0) std::memcpy(buffer, text.data(), count * sizeof(WCHAR));
  buffer[count] = 0;
  return static_cast<int>(count);
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax <= 0) return 0;
  const std::u16string_view text = platform::resources::IsProgramInstance(instance)
                                       ? platform::resources::FindString(id)
                                       : std::u16string_view{};
  const int room = bufferMax - 1;
  int length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (!platform::resources::AppendUtf8(c, buffer, length, room)) break;
  }
  buffer[length] = 0;
  return length;
}
