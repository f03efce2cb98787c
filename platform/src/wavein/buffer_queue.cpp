/*
 * Moves headers through two lists: Add puts them on queued, Write fills the front one, and
 * HandBack passes them to returned, where they wait for TakeReturned. Only pointers are kept, so a
 * header and its memory must stay valid until it has been taken. Arriving samples and an early end
 * by Stop or Reset share this path, so buffers come out in the order they were added.
 */
#include "buffer_queue.h"

#include <algorithm>
#include <cstring>

namespace platform::wavein {

bool BufferQueue::Holds(const WAVEHDR* header) const {
  return std::find(queued.begin(), queued.end(), header) != queued.end() ||
         std::find(returned.begin(), returned.end(), header) != returned.end();
}

MMRESULT BufferQueue::Prepare(WAVEHDR* header) const {
  if (header == nullptr || header->lpData == nullptr || header->dwBufferLength == 0) {
    return MMSYSERR_INVALPARAM;
  }
  if (Holds(header)) return WAVERR_STILLPLAYING;
  // A header whose flags the program cleared after an earlier run is simply prepared
  // again; there is nothing else to set up for memory the program owns.
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT BufferQueue::Unprepare(WAVEHDR* header) const {
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  if (Holds(header)) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT BufferQueue::Add(WAVEHDR* header) {
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  // Checked before anything is read from the header: a buffer the device is filling must
  // not be queued a second time, whatever its flags say.
  if (Holds(header)) return WAVERR_STILLPLAYING;
  if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  if (header->lpData == nullptr || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  // Clears what an earlier use left behind, so a header can be added again without being prepared
  // again.
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->dwBytesRecorded = 0;
  queued.push_back(header);
  return MMSYSERR_NOERROR;
}

void BufferQueue::Stop() {
  recording = false;
  // Only the head can be partly filled, because Write works from the front and removes a buffer as
  // soon as it is full.
  if (!queued.empty() && queued.front()->dwBytesRecorded > 0) {
    WAVEHDR* head = queued.front();
    queued.pop_front();
    HandBack(head);
  }
}

void BufferQueue::Reset() {
  recording = false;
  while (!queued.empty()) {
    WAVEHDR* head = queued.front();
    queued.pop_front();
    HandBack(head);
  }
}

std::size_t BufferQueue::Write(const std::uint8_t* data, std::size_t count) {
  if (!recording) return 0;
  std::size_t taken = 0;
  while (taken < count && !queued.empty()) {
    WAVEHDR* head = queued.front();
    // Add refuses zero-length buffers and full ones leave at once, so there is room here and the
    // loop advances, provided the program leaves the header's counts alone.
    const std::size_t room = head->dwBufferLength - head->dwBytesRecorded;
    const std::size_t n = std::min(room, count - taken);
    std::memcpy(head->lpData + head->dwBytesRecorded, data + taken, n);
    head->dwBytesRecorded += static_cast<DWORD>(n);
    taken += n;
    if (head->dwBytesRecorded == head->dwBufferLength) {
      queued.pop_front();
      HandBack(head);
    }
  }
  // With two 200-byte buffers queued, 300 bytes fill the first, leave 100 in the second and return
  // 300; with one buffer the result is 200.
  return taken;
}

std::size_t BufferQueue::HeadSpace() const {
  if (!recording || queued.empty()) return 0;
  return queued.front()->dwBufferLength - queued.front()->dwBytesRecorded;
}

void BufferQueue::HandBack(WAVEHDR* header) {
  returned.push_back(header);
  // Never goes down, even as buffers are taken, so InputDevice can wait for its own delivered
  // count to reach it.
  ++returnedTotal;
}

WAVEHDR* BufferQueue::TakeReturned() {
  if (returned.empty()) return nullptr;
  WAVEHDR* header = returned.front();
  returned.pop_front();
  // The flags change here and not in HandBack, so a header still awaiting delivery does not yet
  // look done to the program.
  header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  return header;
}

}  // namespace platform::wavein
