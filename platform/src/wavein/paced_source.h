#pragma once
// Plays an audio source (demo, tone, file) into a sink at the speed a microphone would
// record it, on the host clock: every quarter second of host time while recording, the
// next quarter second of samples. On manual time a test steps it by advancing the clock.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "capture_backend.h"
#include "host/audio_source.h"
#include "host/clock.h"

namespace platform::wavein {

class PacedSource final : public CaptureBackend {
 public:
  static constexpr clock::Millis kPeriodMs = 250;
  static constexpr std::size_t kSamplesPerPeriod = kWaveRate * kPeriodMs / 1000;

  // Null when no thread can be made.
  static std::unique_ptr<PacedSource> Create(std::unique_ptr<AudioSource> source, SampleSink& sink);
  PacedSource(std::unique_ptr<AudioSource> source, SampleSink& sink);
  ~PacedSource() override;

  void Start() override;
  void Stop() override;

 private:
  bool Launch();
  void Run();
  void Deliver();

  std::unique_ptr<AudioSource> source;
  SampleSink& sink;
  bool ended = false;  // a file has run out: silence from then on

  std::mutex mutex;
  std::condition_variable wake;
  bool quitting = false;
  bool running = false;
  std::uint64_t generation = 0;  // changes on every start and stop
  clock::Millis origin = 0;      // host time recording started
  std::int64_t periods = 0;      // periods delivered since then
  std::thread thread;
};

}  // namespace platform::wavein
