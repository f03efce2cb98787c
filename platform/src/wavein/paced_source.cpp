#include "paced_source.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "host/activity.h"

namespace platform::wavein {

std::unique_ptr<PacedSource> PacedSource::Create(std::unique_ptr<AudioSource> source,
                                                 SampleSink& sink) {
  auto paced = std::make_unique<PacedSource>(std::move(source), sink);
  if (!paced->Launch()) return nullptr;
  return paced;
}

PacedSource::PacedSource(std::unique_ptr<AudioSource> source, SampleSink& sink)
    : source(std::move(source)), sink(sink) {}

bool PacedSource::Launch() {
  try {
    // Handing the program its sound is work of the program's: it counts among its threads.
    thread = std::thread([this, member = activity::Membership::EnlistIfMember()]() mutable {
      member.Adopt();
      Run();
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

PacedSource::~PacedSource() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    quitting = true;
    activity::Notify(wake);
  }
  if (thread.joinable()) thread.join();
}

void PacedSource::Start() {
  std::lock_guard<std::mutex> lock(mutex);
  running = true;
  ++generation;
  origin = clock::Now();
  periods = 0;
  activity::Notify(wake);
}

void PacedSource::Stop() {
  std::lock_guard<std::mutex> lock(mutex);
  running = false;
  ++generation;
  activity::Notify(wake);
}

void PacedSource::Run() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!quitting) {
    const std::uint64_t seen = generation;
    const clock::Millis due = running ? origin + (periods + 1) * kPeriodMs : -1;
    const bool changed =
        clock::WaitUntil(wake, lock, due, [this, seen] { return quitting || generation != seen; });
    if (changed || !running || clock::Now() < due) continue;
    ++periods;
    // Delivered with the lock held, so once Stop has returned no sample of the old run
    // can still arrive; after a late wake-up the loop catches up one period at a time.
    Deliver();
  }
}

void PacedSource::Deliver() {
  std::vector<std::uint8_t> samples(kSamplesPerPeriod, 128);
  if (!ended) {
    const std::size_t got = source->Read(samples.data(), samples.size());
    // A file that has run out leaves the input quiet, like a recording that has finished.
    // The part the source did not fill is set here: a reader may have scribbled on it.
    if (got < samples.size()) {
      std::fill(samples.begin() + static_cast<std::ptrdiff_t>(got), samples.end(),
                std::uint8_t{128});
      if (!source->Endless()) ended = true;
    }
  }
  sink.Write(samples.data(), samples.size());
}

}  // namespace platform::wavein
