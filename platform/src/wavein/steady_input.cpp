#include "steady_input.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "complaint.h"
#include "host/activity.h"
#include "host/audio_source.h"

namespace platform::wavein {
namespace {

constexpr std::size_t kSilenceBlock = 2000;
constexpr std::array<std::uint8_t, kSilenceBlock> kSilence = [] {
  std::array<std::uint8_t, kSilenceBlock> block{};
  block.fill(128);
  return block;
}();

// A longer gap (host time jumped, the machine was held up) is not made up in full: no queue
// of buffers holds more, and a huge write would only be thrown away.
constexpr clock::Millis kMostSilenceAtOnce = 10000;

}  // namespace

// What the input and its two threads share. The threads hold it too, so a watcher that is
// left behind stuck inside the source's code still has something valid to finish with.
struct SteadyInput::Core final : SampleSink {
  Core(Connect connect, SampleSink& sink, const Timing& timing)
      : connect(std::move(connect)), timing(timing), sink(&sink) {}

  // Samples from the connection: passed on, and noted as sound heard now.
  std::size_t Write(const std::uint8_t* data, std::size_t count) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (sink == nullptr || count == 0) return 0;
    const clock::Millis now = clock::Now();
    lastSound = now;
    covered = std::max(covered, now);
    return sink->Write(data, count);
  }

  void Pace();
  void Watch(std::unique_ptr<CaptureBackend> connection, clock::Millis openedAt);
  void FillSilence(clock::Millis now);

  const Connect connect;
  const Timing timing;

  std::mutex mutex;
  std::condition_variable paceWake;
  std::condition_variable watchWake;
  std::condition_variable watcherDone;
  SampleSink* sink;  // null once the input has been destroyed
  bool quitting = false;
  bool recording = false;
  std::uint64_t generation = 0;  // changes on every start and stop
  clock::Millis covered = 0;     // host time the recording has samples for, heard or filled in
  clock::Millis lastSound = 0;   // host time the connection last delivered
  bool watcherEnded = true;      // no watcher runs
};

void SteadyInput::Core::Pace() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!quitting) {
    const std::uint64_t seen = generation;
    const clock::Millis due = recording ? covered + timing.silenceAfter : -1;
    const bool changed = clock::WaitUntil(paceWake, lock, due,
                                          [this, seen] { return quitting || generation != seen; });
    if (changed || !recording) continue;
    const clock::Millis now = clock::Now();
    // Sound that came in the meantime moved `covered` on: then there is no gap yet.
    if (now - covered < timing.silenceAfter) continue;
    FillSilence(now);
  }
}

void SteadyInput::Core::FillSilence(clock::Millis now) {
  // Written with the lock held, so once Stop has returned no silence of the old run arrives.
  const clock::Millis gap = std::min(now - covered, kMostSilenceAtOnce);
  covered = now;
  std::size_t remaining = static_cast<std::size_t>(gap) * kWaveRate / 1000;
  while (remaining > 0 && sink != nullptr) {
    const std::size_t n = std::min(remaining, kSilence.size());
    const std::size_t taken = sink->Write(kSilence.data(), n);
    remaining -= n;
    if (taken < n) break;  // the queue is full or recording stopped
  }
}

void SteadyInput::Core::Watch(std::unique_ptr<CaptureBackend> connection, clock::Millis openedAt) {
  std::unique_lock<std::mutex> lock(mutex);
  // When to look at the connection next, or to try for one. Reckoned from the open, not
  // from when this thread got going: an input opened without a connection has just tried.
  clock::Millis due = openedAt + (connection ? timing.checkEvery : timing.firstRetry);
  clock::Millis retryWait = timing.retry;
  while (!quitting) {
    clock::WaitUntil(watchWake, lock, due, [this] { return quitting; });
    if (quitting) break;
    if (connection) {
      const bool stalled = clock::Now() - lastSound >= timing.stallLimit;
      // The connection is asked and closed without the lock: its own thread may be
      // waiting for the lock right now to hand over samples.
      lock.unlock();
      const bool gone = stalled || connection->Gone();
      if (gone) {
        Complain("the sound source has gone; recording silence until it is back");
        connection.reset();
      }
      lock.lock();
      due = clock::Now() + (gone ? 0 : timing.checkEvery);
      if (gone) retryWait = timing.firstRetry;
      continue;
    }
    lock.unlock();
    std::unique_ptr<CaptureBackend> fresh;
    const bool connected = connect(*this, fresh) == MMSYSERR_NOERROR && fresh != nullptr;
    lock.lock();
    if (connected) {
      connection = std::move(fresh);
      lastSound = clock::Now();
      due = lastSound + timing.checkEvery;
      Complain("the sound source is back");
      continue;
    }
    // Each attempt is cheap, but a source that stays away must not keep a processor busy.
    due = clock::Now() + retryWait;
    retryWait = timing.retry;
  }
  lock.unlock();
  connection.reset();
  lock.lock();
  watcherEnded = true;
  activity::Notify(watcherDone);
}

MMRESULT SteadyInput::Open(Connect connect, SampleSink& sink, bool openWhenAway,
                           std::unique_ptr<CaptureBackend>& out, const Timing& timing) {
  auto core = std::make_shared<Core>(std::move(connect), sink, timing);
  std::unique_ptr<CaptureBackend> first;
  MMRESULT result = core->connect(*core, first);
  if (result == MMSYSERR_NOERROR && first == nullptr) result = MMSYSERR_ERROR;
  if (result != MMSYSERR_NOERROR) {
    if (!openWhenAway) return result;
    first.reset();
  }
  const clock::Millis openedAt = clock::Now();
  {
    std::lock_guard<std::mutex> lock(core->mutex);
    core->lastSound = openedAt;
    core->covered = openedAt;
  }
  std::unique_ptr<SteadyInput> input(new SteadyInput(core));
  try {
    // Both keep the program's sound coming: they count among its threads.
    input->pacer = std::thread([core, member = activity::Membership::EnlistIfMember()]() mutable {
      member.Adopt();
      core->Pace();
    });
    core->watcherEnded = false;
    input->watcher = std::thread([core, first = std::move(first), openedAt,
                                  member = activity::Membership::EnlistIfMember()]() mutable {
      member.Adopt();
      core->Watch(std::move(first), openedAt);
    });
  } catch (const std::system_error&) {
    core->watcherEnded = true;
    return MMSYSERR_NOMEM;  // the input's destructor ends the pacer
  }
  out = std::move(input);
  return MMSYSERR_NOERROR;
}

SteadyInput::~SteadyInput() {
  std::unique_lock<std::mutex> lock(core->mutex);
  core->quitting = true;
  activity::Notify(core->paceWake);
  activity::Notify(core->watchWake);
  lock.unlock();
  if (pacer.joinable()) pacer.join();
  lock.lock();
  // The watcher may be inside the source's code, connecting or closing; a sound server
  // that hangs must not hang the program's close with it.
  const bool ended =
      clock::WaitUntil(core->watcherDone, lock, clock::Now() + core->timing.closeLimit,
                       [this] { return core->watcherEnded; });
  core->sink = nullptr;  // from here on nothing reaches the device
  lock.unlock();
  if (!watcher.joinable()) return;
  if (ended) {
    watcher.join();
  } else {
    Complain("the sound source did not let go in time; left behind");
    watcher.detach();
  }
}

void SteadyInput::Start() {
  std::lock_guard<std::mutex> lock(core->mutex);
  core->recording = true;
  ++core->generation;
  // Time before the start is not made up.
  core->covered = clock::Now();
  activity::Notify(core->paceWake);
}

void SteadyInput::Stop() {
  std::lock_guard<std::mutex> lock(core->mutex);
  core->recording = false;
  ++core->generation;
  activity::Notify(core->paceWake);
}

}  // namespace platform::wavein
