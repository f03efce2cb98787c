/*
 * Lets a test stand in for the capture device, deciding which samples arrive, when they arrive and
 * which errors the calls return. UseTestSource keeps only a weak reference here; OpenTestSource
 * locks it and binds the source to the opening device. The backend handed out in return owns a
 * share of the source and unbinds it when the device lets the backend go. While bound, samples
 * pass straight from the test's call into the device, with no thread or pacing in between. One
 * mutex guards the binding and the scripted refusals, another the installed pointer.
 */
#include "test_source.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "host/wavein.h"
#include "input_device.h"

namespace platform::wavein {
namespace {

// Bind hands out shared ownership of this object through shared_from_this, so it has to be created
// by make_shared, as UseTestSource does.
class ScriptedSource final : public TestSource,
                             public std::enable_shared_from_this<ScriptedSource> {
 public:
  MMRESULT Bind(InputDevice& target, std::unique_ptr<CaptureBackend>& out);
  // Takes the lock that the delivering methods hold while they use the device, so it waits for one
  // in progress, and later calls find no device.
  void Unbind() {
    std::lock_guard<std::mutex> lock(mutex);
    device = nullptr;
  }

  void Fill(std::vector<std::uint8_t> bytes) override {
    std::lock_guard<std::mutex> lock(mutex);
    // 128 is the silent level of unsigned 8-bit sound. Keeping at least one byte also keeps the
    // modulo in CompleteNext from dividing by zero.
    pattern = bytes.empty() ? std::vector<std::uint8_t>{128} : std::move(bytes);
  }

  bool CompleteNext() override {
    std::lock_guard<std::mutex> lock(mutex);
    if (device == nullptr) return false;
    const std::size_t room = device->HeadSpace();
    if (room == 0) return false;
    std::vector<std::uint8_t> bytes(room);
    // The pattern repeats to fill the room and starts afresh on each call: with room 5 and pattern
    // 1, 2 the device gets 1, 2, 1, 2, 1.
    for (std::size_t i = 0; i < room; ++i) bytes[i] = pattern[i % pattern.size()];
    return device->Write(bytes.data(), bytes.size()) == room;
  }

  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (device == nullptr) return 0;
    return device->Write(bytes.data(), bytes.size());
  }

  void WaitDelivered() override {
    // Holding the lock keeps the device bound (and alive) while we wait; the delivery
    // thread never needs this lock.
    std::lock_guard<std::mutex> lock(mutex);
    if (device != nullptr) device->WaitDelivered();
  }

  bool WaitForRecording(std::size_t queued, std::chrono::milliseconds limit) override {
    // Real time, not the host clock: a test on manual time still needs this to end.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      {
        // Locked anew for each look and released before the sleep, so a device can be opened,
        // started or closed between looks. The deadline is tested afterwards, so a limit of zero
        // still gets one look.
        std::lock_guard<std::mutex> lock(mutex);
        if (device != nullptr && device->Recording() && device->QueuedCount() >= queued)
          return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  bool IsOpen() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return device != nullptr;
  }
  bool IsRecording() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return device != nullptr && device->Recording();
  }
  std::size_t QueuedCount() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return device != nullptr ? device->QueuedCount() : 0;
  }

  void RefuseOpen(MMRESULT result) override {
    std::lock_guard<std::mutex> lock(mutex);
    refusal = result;
  }
  int OpenAttempts() const override {
    std::lock_guard<std::mutex> lock(mutex);
    return attempts;
  }
  void RefuseAdd(int accepted, MMRESULT result) override {
    std::lock_guard<std::mutex> lock(mutex);
    addsBeforeRefusal = accepted;
    addRefusal = result;
  }
  void RefuseStart(MMRESULT result) override {
    std::lock_guard<std::mutex> lock(mutex);
    startRefusal = result;
  }

  MMRESULT Refusal(const InputDevice& target, ScriptedCall call) {
    std::lock_guard<std::mutex> lock(mutex);
    if (device != &target) return MMSYSERR_NOERROR;
    if (call == ScriptedCall::Start) return startRefusal;
    if (addRefusal == MMSYSERR_NOERROR) return MMSYSERR_NOERROR;
    // After RefuseAdd(2, e) two adds pass, taking the count from 2 to 0, and the third and later
    // ones return e. The count belongs to the source, so opening another device does not restart
    // it.
    if (addsBeforeRefusal > 0) {
      --addsBeforeRefusal;
      return MMSYSERR_NOERROR;
    }
    return addRefusal;
  }

 private:
  mutable std::mutex mutex;
  InputDevice* device = nullptr;  // bound while a device is open on this source
  std::vector<std::uint8_t> pattern{128};
  MMRESULT refusal = MMSYSERR_NOERROR;
  int attempts = 0;
  int addsBeforeRefusal = 0;
  MMRESULT addRefusal = MMSYSERR_NOERROR;
  MMRESULT startRefusal = MMSYSERR_NOERROR;
};

// Binds the source to one device for as long as the device is open. It holds the source,
// so a test that drops its pointer early cannot pull it from under an open device.
class ScriptedBackend final : public CaptureBackend {
 public:
  explicit ScriptedBackend(std::shared_ptr<ScriptedSource> source) : source(std::move(source)) {}
  ~ScriptedBackend() override { source->Unbind(); }

 private:
  std::shared_ptr<ScriptedSource> source;
};

MMRESULT ScriptedSource::Bind(InputDevice& target, std::unique_ptr<CaptureBackend>& out) {
  std::lock_guard<std::mutex> lock(mutex);
  // Counted before either check, so refused attempts show in OpenAttempts too.
  ++attempts;
  // A scripted refusal stays in force for later opens until it is set back to MMSYSERR_NOERROR,
  // and it wins over MMSYSERR_ALLOCATED.
  if (refusal != MMSYSERR_NOERROR) return refusal;
  if (device != nullptr) return MMSYSERR_ALLOCATED;
  device = &target;
  out = std::make_unique<ScriptedBackend>(shared_from_this());
  return MMSYSERR_NOERROR;
}

std::mutex installMutex;
// Weak, so the source stops being installed once neither the test nor an open device's backend
// holds it.
std::weak_ptr<ScriptedSource> installed;

std::shared_ptr<ScriptedSource> Installed() {
  std::lock_guard<std::mutex> lock(installMutex);
  return installed.lock();
}

}  // namespace

std::shared_ptr<TestSource> UseTestSource() {
  auto source = std::make_shared<ScriptedSource>();
  std::lock_guard<std::mutex> lock(installMutex);
  // Replaces an earlier source for new opens; a device already bound to that one stays with it.
  installed = source;
  return source;
}

bool TestSourceInstalled() { return Installed() != nullptr; }

MMRESULT TestSourceRefusal(const InputDevice& device, ScriptedCall call) {
  auto source = Installed();
  return source ? source->Refusal(device, call) : MMSYSERR_NOERROR;
}

bool OpenTestSource(InputDevice& device, std::unique_ptr<CaptureBackend>& out, MMRESULT& result) {
  auto source = Installed();
  if (!source) return false;
  // A refused bind still returns true below, so the caller reports the refusal instead of going on
  // to a real input.
  result = source->Bind(device, out);
  return true;
}

}  // namespace platform::wavein
