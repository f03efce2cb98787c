#pragma once
#include <cstdint>

// A raw block of bytes from the general-purpose allocator.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer();
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Gives the block n bytes (allocating or reallocating); null and nothing changed on failure.
  std::uint8_t* Resize(std::int32_t n);

  std::uint8_t* data = nullptr;
  std::int32_t size = 0;
};
