// The string table: blocks of 16 strings, block id = string id / 16 + 1, each string a
// 16-bit length followed by that many UTF-16 units. LoadString in its wide copying and
// pointer forms and its narrow (UTF-8) form.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "byte_reader.h"
#include "host/resources.h"
#include "host/utf.h"
#include "platform/resources.h"

// The pointer form hands out the stored bytes as 16-bit characters directly.
static_assert(std::endian::native == std::endian::little);

namespace platform::resources {
namespace {

constexpr UINT kStringsPerBlock = 16;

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
  // A lone surrogate has no UTF-8 form and comes out as U+FFFD. What does not fit is cut
  // before the first character that does not fit whole.
  const std::string utf8 = platform::Utf8FromUtf16(text);
  std::size_t length = std::min(utf8.size(), static_cast<std::size_t>(bufferMax) - 1);
  while (length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) {
    --length;
  }
  std::memcpy(buffer, utf8.data(), length);
  buffer[length] = 0;
  return static_cast<int>(length);
}
