/*
 * Decodes a menu-bar record into a structure, checking the length against the button count before
 * reading any button.
 */
#include "menu_bar_record.h"

#include <cstdint>

namespace platform::shell {

namespace {

constexpr std::size_t kWordsPerButton = 7;

WORD WordAt(const std::uint8_t* p, std::size_t index) {
  // Joining single bytes works at any alignment and on any host byte order.
  return static_cast<WORD>(p[2 * index] | (p[2 * index + 1] << 8));
}

}  // namespace

bool ParseMenuBarRecord(const void* bytes, std::size_t size, MenuBarRecord& out) {
  out = MenuBarRecord{};
  if (bytes == nullptr) return false;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  // An odd last byte is dropped by the division.
  const std::size_t words = size / 2;
  if (words < 2) return false;
  out.menuId = WordAt(p, 0);
  const std::size_t count = WordAt(p, 1);
  // The count is at most 65535, so the product cannot overflow. Two buttons need 2 + 2 * 7 = 16
  // words, or 32 bytes. On failure here the menu id is already set but the button list is empty.
  if (words < 2 + count * kWordsPerButton) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 2 + i * kWordsPerButton;
    MenuBarRecordButton b;
    b.image = static_cast<short>(WordAt(p, at));
    b.command = WordAt(p, at + 1);
    b.state = WordAt(p, at + 2);
    b.style = WordAt(p, at + 3);
    b.captionId = WordAt(p, at + 4);
    b.data = WordAt(p, at + 5);
    b.submenu = WordAt(p, at + 6);
    out.buttons.push_back(b);
  }
  return true;
}

}  // namespace platform::shell
