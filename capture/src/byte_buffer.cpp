/*
 * Manages one heap block, resized through a temporary pointer so a failed call leaves the old
 * block owned.
 */
#include "capture/byte_buffer.h"

#include "platform/memory.h"

ByteBuffer::~ByteBuffer() { platform::Free(data); }

std::uint8_t* ByteBuffer::Resize(std::int32_t n) {
  if (n <= 0) return nullptr;
  void* block = platform::Realloc(data, static_cast<std::size_t>(n));
  if (block == nullptr) return nullptr;
  data = static_cast<std::uint8_t*>(block);
  size = n;
  return data;
}
