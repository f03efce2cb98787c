#include "program_thread.h"

#include "host/activity.h"

namespace platform::host {

ProgramThread::~ProgramThread() { Join(); }

bool ProgramThread::Start(Entry entry, std::function<void()> ended) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (started_) return false;
  started_ = true;
  // The program's first thread; the threads it starts join it among the program's.
  thread_ = std::thread([this, entry = std::move(entry), ended = std::move(ended),
                         member = activity::Membership::Enlist()]() mutable {
    member.Adopt();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      running_ = true;
      changed_.notify_all();
    }
    const int result = entry();
    member = activity::Membership();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      result_ = result;
      ended_ = true;
      changed_.notify_all();
    }
    if (ended) ended();
  });
  changed_.wait(lock, [&] { return running_; });
  return true;
}

bool ProgramThread::Started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

bool ProgramThread::Ended() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

std::optional<int> ProgramThread::WaitForExit(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_) return std::nullopt;
  if (!changed_.wait_for(lock, limit, [&] { return ended_; })) return std::nullopt;
  return result_;
}

int ProgramThread::Join() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return result_;
}

}  // namespace platform::host
