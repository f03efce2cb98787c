#pragma once
// The two sides of recording: a backend produces samples, a sink takes them.
#include <cstddef>
#include <cstdint>

namespace platform::wavein {

// Where recorded samples go (the device's buffer queue). Safe to call from any thread.
class SampleSink {
 public:
  // Takes up to `count` samples; returns how many fitted (0 while not recording).
  virtual std::size_t Write(const std::uint8_t* data, std::size_t count) = 0;

 protected:
  ~SampleSink() = default;
};

// Something that records into a sink: a sound device, a paced file, a test's hand.
// Destroying it stops it for good: once the destructor has returned the sink is never
// touched again.
class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;
  // Recording begins or resumes.
  virtual void Start() {}
  // Recording pauses; Start may follow.
  virtual void Stop() {}
  // True once the source has gone for good (the sound server left, the device was
  // unplugged): nothing more will come through this backend.
  virtual bool Gone() const { return false; }
};

}  // namespace platform::wavein
