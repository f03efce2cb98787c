#pragma once
// Wave input's host side: the name of the variable that picks the source, the desktop's
// capture devices, and the scripted source tests record from.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/wavein.h"

namespace platform::wavein {

// The name of the variable that chooses the source.
constexpr const char* kAudioVariable = "TONEWISE_AUDIO";

// Names of the capture devices the desktop offers, for "device:NAME". May be empty even
// where "default" records (the sound server can hide its monitor sources).
std::vector<std::string> ListCaptureDevices();

// A source driven by hand, for tests: nothing is recorded unless the test says so, so a
// test can produce every order of completions and calls it wants to see.
class TestSource {
 public:
  virtual ~TestSource() = default;

  // The bytes CompleteNext writes, repeated to fill the buffer (initially silence, 128).
  virtual void Fill(std::vector<std::uint8_t> bytes) = 0;
  // Fills what is left of the buffer at the head of the queue and hands it back full.
  // False when the device is not open and recording, or nothing is queued.
  virtual bool CompleteNext() = 0;
  // Records `bytes` as a device would: into the queued buffers in order, handing each back
  // once full. Returns how many bytes were taken (fewer when the queue runs out).
  virtual std::size_t Write(std::span<const std::uint8_t> bytes) = 0;
  // Waits until every buffer handed back so far has been through the callback.
  virtual void WaitDelivered() = 0;
  // Waits (in real time, up to `limit`) until a device is open on this source, recording,
  // with at least `queued` buffers in its queue.
  virtual bool WaitForRecording(std::size_t queued,
                                std::chrono::milliseconds limit = std::chrono::seconds(5)) = 0;

  virtual bool IsOpen() const = 0;
  virtual bool IsRecording() const = 0;
  virtual std::size_t QueuedCount() const = 0;

  // Makes every later waveInOpen on this source fail with `result`
  // (MMSYSERR_NOERROR opens again). A second open while one is open gets MMSYSERR_ALLOCATED.
  virtual void RefuseOpen(MMRESULT result) = 0;
  // How many times waveInOpen has tried this source, refused or not.
  virtual int OpenAttempts() const = 0;
  // A device open on this source takes `accepted` more buffers; every waveInAddBuffer after
  // them fails with `result`, as a driver out of room would (MMSYSERR_NOERROR takes again).
  virtual void RefuseAdd(int accepted, MMRESULT result) = 0;
  // Every later waveInStart of a device open on this source fails with `result`
  // (MMSYSERR_NOERROR starts again).
  virtual void RefuseStart(MMRESULT result) = 0;
};

// Installs a new test source: while the caller holds the returned object, every waveInOpen
// uses it whatever TONEWISE_AUDIO says. Dropping it puts the variable back in charge
// (a device already open on it keeps it until closed).
[[nodiscard]] std::shared_ptr<TestSource> UseTestSource();

}  // namespace platform::wavein
