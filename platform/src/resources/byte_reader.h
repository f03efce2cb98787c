#pragma once
// Bounds-checked little-endian reading of resource data. Every read fails (and leaves the
// position alone) rather than step past the end, so the format readers stay simple chains
// of checked reads.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::resources {

class ByteReader {
 public:
  ByteReader(const void* bytes, std::size_t size)
      : data(static_cast<const std::uint8_t*>(bytes)), size(bytes ? size : 0) {}

  std::size_t Position() const { return position; }
  std::size_t Remaining() const { return size - position; }

  bool Word(std::uint16_t& out) {
    if (Remaining() < 2) return false;
    out = static_cast<std::uint16_t>(data[position] | (data[position + 1] << 8));
    position += 2;
    return true;
  }

  bool Short(short& out) {
    std::uint16_t word = 0;
    if (!Word(word)) return false;
    out = static_cast<short>(word);
    return true;
  }

  bool Dword(std::uint32_t& out) {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    if (Remaining() < 4) return false;
    Word(low);
    Word(high);
    out = static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
    return true;
  }

  bool Byte(std::uint8_t& out) {
    if (Remaining() < 1) return false;
    out = data[position++];
    return true;
  }

  bool Skip(std::size_t count) {
    if (Remaining() < count) return false;
    position += count;
    return true;
  }

  // A zero-terminated 16-bit string; the terminator is consumed, not stored.
  bool String(std::u16string& out) {
    out.clear();
    const std::size_t start = position;
    for (;;) {
      std::uint16_t unit = 0;
      if (!Word(unit)) {
        position = start;
        return false;
      }
      if (unit == 0) return true;
      out.push_back(static_cast<char16_t>(unit));
    }
  }

  // Moves to the next multiple of four from the start of the data.
  bool AlignToDword() { return Skip((4 - position % 4) % 4); }

 private:
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
};

}  // namespace platform::resources
