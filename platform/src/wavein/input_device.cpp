#include "input_device.h"

#include <system_error>

#include "host/activity.h"
#include "host/clock.h"

namespace platform::wavein {

InputDevice::InputDevice(WAVEINPROC callback, DWORD_PTR instance)
    : callback(callback), instance(instance) {}

InputDevice::~InputDevice() {
  // Only reached once the delivery thread has let go of the device: it was joined, or it
  // was let go because the device was closed from its own callback.
  if (delivery.joinable()) delivery.detach();
}

bool InputDevice::Launch() {
  // The thread keeps the device alive while it runs, so a delivery under way never
  // outlives the object it belongs to, whichever thread closes the device.
  try {
    // The callbacks it runs are the program's: it counts among the program's threads.
    delivery = std::thread(
        [self = shared_from_this(), member = activity::Membership::EnlistIfMember()]() mutable {
          member.Adopt();
          self->DeliveryLoop();
        });
  } catch (const std::system_error&) {
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex);
  deliveryId = delivery.get_id();
  return true;
}

void InputDevice::Attach(std::unique_ptr<CaptureBackend> source) {
  std::lock_guard<std::mutex> hold(control);
  backend = std::move(source);
}

void InputDevice::Opened(HWAVEIN h) {
  std::unique_lock<std::mutex> lock(mutex);
  handle = h;
  openPending = true;
  activity::Notify(work);
  clock::WaitUntil(progress, lock, -1, [this] { return !openPending; });
}

void InputDevice::Abandon() {
  {
    std::lock_guard<std::mutex> hold(control);
    backend.reset();
  }
  EndDelivery(false);
}

void InputDevice::EndDelivery(bool sayClosed) {
  std::unique_lock<std::mutex> lock(mutex);
  ending = true;
  sayClose = sayClosed;
  activity::Notify(work);
  const bool self = OnDeliveryThread();
  lock.unlock();
  if (!delivery.joinable()) return;
  if (self) {
    delivery.detach();
  } else {
    delivery.join();
  }
}

void InputDevice::DeliveryLoop() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    clock::WaitUntil(work, lock, -1,
                     [this] { return openPending || buffers.HasReturned() || ending; });
    UINT message = WIM_CLOSE;
    DWORD_PTR param = 0;
    if (openPending) {
      message = WIM_OPEN;
    } else if (buffers.HasReturned()) {
      message = WIM_DATA;
      param = reinterpret_cast<DWORD_PTR>(buffers.TakeReturned());
    } else if (!sayClose) {
      return;
    }
    const HWAVEIN self = handle;
    lock.unlock();
    if (callback != nullptr) callback(self, message, instance, param, 0);
    lock.lock();
    if (message == WIM_OPEN) {
      openPending = false;
    } else if (message == WIM_DATA) {
      ++delivered;
    }
    activity::Notify(progress);
    if (message == WIM_CLOSE) return;
  }
}

void InputDevice::WaitDeliveredUpTo(std::uint64_t total, std::unique_lock<std::mutex>& lock) {
  // On the delivery thread itself the buffers can only go out after the current callback
  // returns; waiting there would never end.
  if (OnDeliveryThread()) return;
  clock::WaitUntil(progress, lock, -1, [this, total] { return delivered >= total; });
}

MMRESULT InputDevice::Prepare(WAVEHDR* header) {
  std::lock_guard<std::mutex> lock(mutex);
  if (closed) return MMSYSERR_INVALHANDLE;
  return buffers.Prepare(header);
}

MMRESULT InputDevice::Unprepare(WAVEHDR* header) {
  std::lock_guard<std::mutex> lock(mutex);
  if (closed) return MMSYSERR_INVALHANDLE;
  return buffers.Unprepare(header);
}

MMRESULT InputDevice::Add(WAVEHDR* header) {
  std::lock_guard<std::mutex> lock(mutex);
  if (closed) return MMSYSERR_INVALHANDLE;
  return buffers.Add(header);
}

MMRESULT InputDevice::Start() {
  std::lock_guard<std::mutex> hold(control);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return MMSYSERR_INVALHANDLE;
    if (buffers.Recording()) return MMSYSERR_NOERROR;
    buffers.Start();
  }
  if (backend) backend->Start();
  return MMSYSERR_NOERROR;
}

MMRESULT InputDevice::Stop() {
  std::lock_guard<std::mutex> hold(control);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return MMSYSERR_INVALHANDLE;
    buffers.Stop();
    activity::Notify(work);
  }
  if (backend) backend->Stop();
  std::unique_lock<std::mutex> lock(mutex);
  WaitDeliveredUpTo(buffers.ReturnedTotal(), lock);
  return MMSYSERR_NOERROR;
}

MMRESULT InputDevice::Reset() {
  std::lock_guard<std::mutex> hold(control);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return MMSYSERR_INVALHANDLE;
    buffers.Reset();
    activity::Notify(work);
  }
  if (backend) backend->Stop();
  std::unique_lock<std::mutex> lock(mutex);
  WaitDeliveredUpTo(buffers.ReturnedTotal(), lock);
  return MMSYSERR_NOERROR;
}

MMRESULT InputDevice::Close() {
  std::lock_guard<std::mutex> hold(control);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) return MMSYSERR_INVALHANDLE;
    if (buffers.QueuedCount() > 0) return WAVERR_STILLPLAYING;
    closed = true;
    buffers.Stop();  // nothing is queued, so this only ends recording
  }
  backend.reset();
  // Buffers already handed back still go out, then WIM_CLOSE, then the thread ends.
  EndDelivery(true);
  return MMSYSERR_NOERROR;
}

std::size_t InputDevice::Write(const std::uint8_t* data, std::size_t count) {
  std::lock_guard<std::mutex> lock(mutex);
  const std::size_t taken = buffers.Write(data, count);
  if (buffers.HasReturned()) activity::Notify(work);
  return taken;
}

std::size_t InputDevice::HeadSpace() const {
  std::lock_guard<std::mutex> lock(mutex);
  return buffers.HeadSpace();
}

bool InputDevice::Recording() const {
  std::lock_guard<std::mutex> lock(mutex);
  return !closed && buffers.Recording();
}

std::size_t InputDevice::QueuedCount() const {
  std::lock_guard<std::mutex> lock(mutex);
  return buffers.QueuedCount();
}

void InputDevice::WaitDelivered() {
  std::unique_lock<std::mutex> lock(mutex);
  WaitDeliveredUpTo(buffers.ReturnedTotal(), lock);
}

}  // namespace platform::wavein
