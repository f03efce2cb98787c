/*
 * Appends values to one growing buffer, with the wider writes built from Byte so that the order
 * does not depend on the host.
 */
#pragma once
// Builds resource bytes in the handheld's little-endian layout.
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

class ByteWriter {
 public:
  void Byte(std::uint8_t value) { bytes.push_back(value); }
  // Low byte first: 0x1234 is stored as 34 12.
  void Word(std::uint16_t value) {
    Byte(static_cast<std::uint8_t>(value));
    Byte(static_cast<std::uint8_t>(value >> 8));
  }
  void Dword(std::uint32_t value) {
    Word(static_cast<std::uint16_t>(value));
    Word(static_cast<std::uint16_t>(value >> 16));
  }
  // UTF-16 units followed by a zero unit.
  void String(const std::u16string& text) {
    for (char16_t unit : text) Word(unit);
    Word(0);
  }
  void Bytes(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  // Pads relative to the start of this buffer: 5 bytes become 8, and 8 stay 8.
  void AlignToDword() {
    while (bytes.size() % 4 != 0) Byte(0);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes); }

 private:
  std::vector<std::uint8_t> bytes;
};

}  // namespace rc
