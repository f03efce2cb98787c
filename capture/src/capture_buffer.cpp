/*
 * Ties a wave header, its sample block and an event together, so a filled buffer wakes whoever
 * waits on that slot.
 */
#include "capture/capture_buffer.h"

#include <cstring>

#include "platform/kernel.h"

CaptureBuffer::CaptureBuffer() {
  std::memset(&header, 0, sizeof header);
  header.dwUser = reinterpret_cast<DWORD_PTR>(this);
  // Auto-reset and initially unsignalled: a satisfied wait consumes the signal.
  completion.Attach(CreateEvent(nullptr, FALSE, FALSE, static_cast<LPCWSTR>(nullptr)));
}

std::uint8_t* CaptureBuffer::Allocate(std::int32_t n) {
  std::uint8_t* p = block.Resize(n);
  if (p == nullptr) return nullptr;
  header.lpData = reinterpret_cast<LPSTR>(p);
  header.dwBufferLength = static_cast<DWORD>(block.size);
  // This also drops the prepared mark, so the header must be prepared again before it is queued.
  header.dwFlags = 0;
  header.dwLoops = 0;
  return p;
}

void WaveInCompletion(HWAVEIN, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
  if (message != WIM_DATA) return;
  // The header is the slot's first member, so its address is the slot's.
  auto* slot = reinterpret_cast<CaptureBuffer*>(param1);
  SetEvent(slot->completion.handle);
}
