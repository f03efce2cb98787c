#pragma once
// A live input (a sound device behind a sound server) that keeps the device's pace on the
// host clock whatever the source does. A wave-input device never stops delivering while it
// is open: when the source goes quiet (the sound server went away, the device was
// unplugged) the gap is filled with silence as the time passes, and in the background the
// input connects to the source again; once it is back its sound flows into the same open
// device, with nothing asked of the program.
//
// Two threads of its own: a pacer, which only ever waits on the host clock and so keeps
// the pace even while connecting hangs, and a watcher, which checks the connection, drops
// one that has gone and connects again, backing off between attempts.
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "capture_backend.h"
#include "host/clock.h"
#include "platform/wavein.h"

namespace platform::wavein {

class SteadyInput final : public CaptureBackend {
 public:
  // Opens one connection to the source, recording into `sink` (the connection is given a
  // sink of the input's own, so its samples reach `sink` only while the input lives).
  using Connect = std::function<MMRESULT(SampleSink& sink, std::unique_ptr<CaptureBackend>& out)>;

  // Host milliseconds.
  struct Timing {
    // No sound for this long: the time since the last sound is filled with silence, and
    // from then on each such stretch as it passes.
    clock::Millis silenceAfter = 250;
    // How often the connection is asked whether its source has gone.
    clock::Millis checkEvery = 250;
    // No sound for this long although the connection says nothing: it counts as gone. Long
    // enough for a server that starts a new recorder with a delay of a second or two.
    clock::Millis stallLimit = 3000;
    // Waits between attempts to connect again: the first, then each later one.
    clock::Millis firstRetry = 250;
    clock::Millis retry = 500;
    // How long closing waits for a watcher stuck in the source's code before leaving it.
    clock::Millis closeLimit = 3000;
  };

  // Connects once, here. On success, or when `openWhenAway` and the attempt failed, `out`
  // holds an input that records (silence until a connection delivers) and keeps
  // reconnecting; otherwise the attempt's failure is returned and nothing is left running.
  static MMRESULT Open(Connect connect, SampleSink& sink, bool openWhenAway,
                       std::unique_ptr<CaptureBackend>& out, const Timing& timing);
  static MMRESULT Open(Connect connect, SampleSink& sink, bool openWhenAway,
                       std::unique_ptr<CaptureBackend>& out) {
    return Open(std::move(connect), sink, openWhenAway, out, Timing());
  }

  ~SteadyInput() override;
  void Start() override;
  void Stop() override;

  struct Core;

 private:
  explicit SteadyInput(std::shared_ptr<Core> core) : core(std::move(core)) {}

  std::shared_ptr<Core> core;
  std::thread pacer;
  std::thread watcher;
};

}  // namespace platform::wavein
