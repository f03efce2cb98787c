#pragma once
// The headers one input device holds, and what happens to them as samples arrive. Plain
// bookkeeping with no locking or threads: the device locks around every call.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/wavein.h"

namespace platform::wavein {

class BufferQueue {
 public:
  MMRESULT Prepare(WAVEHDR* header) const;
  MMRESULT Unprepare(WAVEHDR* header) const;
  MMRESULT Add(WAVEHDR* header);

  void Start() { recording = true; }
  // Recording stops; a partly filled buffer at the head goes back, empty ones stay queued.
  void Stop();
  // Recording stops and every queued buffer goes back, in queue order.
  void Reset();

  // Copies samples into the queued buffers in order while recording; each buffer that
  // becomes full goes back. Returns how many samples were taken.
  std::size_t Write(const std::uint8_t* data, std::size_t count);

  bool Recording() const { return recording; }
  std::size_t QueuedCount() const { return queued.size(); }
  // Room left in the buffer being filled; 0 while not recording or with nothing queued.
  std::size_t HeadSpace() const;

  // Buffers handed back and waiting to be delivered, oldest first. Taking one marks it
  // done and no longer queued; from then on it belongs to the program again.
  bool HasReturned() const { return !returned.empty(); }
  WAVEHDR* TakeReturned();
  // How many buffers have been handed back since the device opened.
  std::uint64_t ReturnedTotal() const { return returnedTotal; }

 private:
  // True while the device holds the header: queued, or handed back but not yet delivered.
  // Judged by our own lists rather than the header's flags, which the program may reset.
  bool Holds(const WAVEHDR* header) const;
  void HandBack(WAVEHDR* header);

  bool recording = false;
  std::deque<WAVEHDR*> queued;
  std::deque<WAVEHDR*> returned;
  std::uint64_t returnedTotal = 0;
};

}  // namespace platform::wavein
