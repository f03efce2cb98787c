#pragma once
// One open wave-input device: its buffer queue, the thread that delivers its callbacks,
// and the backend that records into it.
//
// Locks, always taken in this order: `control` (serialises start, stop, reset and close
// with the backend calls they make), then a backend's own lock, then `mutex` (the queue and
// delivery state). The delivery thread holds no lock while it runs the callback, so the
// program's thread can stop, reset or close while a delivery is under way.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "buffer_queue.h"
#include "capture_backend.h"

namespace platform::wavein {

class InputDevice final : public SampleSink, public std::enable_shared_from_this<InputDevice> {
 public:
  InputDevice(WAVEINPROC callback, DWORD_PTR instance);
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;
  ~InputDevice();

  // Starts the delivery thread; false when no thread can be made.
  bool Launch();
  void Attach(std::unique_ptr<CaptureBackend> source);
  // The device is known by `handle` now: delivers WIM_OPEN and returns once it has.
  void Opened(HWAVEIN handle);
  // The open failed after Launch: ends the delivery thread without a word to the callback.
  void Abandon();

  MMRESULT Prepare(WAVEHDR* header);
  MMRESULT Unprepare(WAVEHDR* header);
  MMRESULT Add(WAVEHDR* header);
  MMRESULT Start();
  MMRESULT Stop();
  MMRESULT Reset();
  MMRESULT Close();

  std::size_t Write(const std::uint8_t* data, std::size_t count) override;

  // For the test source.
  std::size_t HeadSpace() const;
  bool Recording() const;
  std::size_t QueuedCount() const;
  void WaitDelivered();

 private:
  void DeliveryLoop();
  void WaitDeliveredUpTo(std::uint64_t total, std::unique_lock<std::mutex>& lock);
  bool OnDeliveryThread() const { return std::this_thread::get_id() == deliveryId; }
  void EndDelivery(bool sayClose);

  const WAVEINPROC callback;
  const DWORD_PTR instance;

  std::mutex control;
  std::unique_ptr<CaptureBackend> backend;  // guarded by `control`

  mutable std::mutex mutex;
  std::condition_variable work;      // the delivery thread waits here
  std::condition_variable progress;  // callers waiting for deliveries wait here
  BufferQueue buffers;
  HWAVEIN handle = nullptr;
  bool closed = false;
  bool openPending = false;
  bool ending = false;
  bool sayClose = false;
  std::uint64_t delivered = 0;  // buffers through the callback
  std::thread::id deliveryId;   // set before the thread starts running the callback
  std::thread delivery;
};

}  // namespace platform::wavein
