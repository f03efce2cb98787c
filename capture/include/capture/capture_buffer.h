#pragma once
// One capture slot: the wave header comes first, so the header address the device hands
// back to the completion callback is also the slot's address.
#include <cstdint>

#include "capture/byte_buffer.h"
#include "capture/kernel_handle.h"
#include "platform/wavein.h"

class CaptureBuffer {
 public:
  CaptureBuffer();
  ~CaptureBuffer() = default;
  CaptureBuffer(const CaptureBuffer&) = delete;
  CaptureBuffer& operator=(const CaptureBuffer&) = delete;

  // Gives the block n bytes and points the header at it with flags and loops cleared; null
  // (header untouched) when the block cannot be had.
  std::uint8_t* Allocate(std::int32_t n);

  WAVEHDR header;
  ByteBuffer block;
  EventHandle completion;
};

// The device's completion callback: a WIM_DATA notice signals the slot's event; nothing
// else is touched here, since it runs in the device's own context.
void WaveInCompletion(HWAVEIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                      DWORD_PTR param2);
