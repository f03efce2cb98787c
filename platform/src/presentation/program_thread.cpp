#include "program_thread.h"

#include <unistd.h>

namespace platform::host {

ProgramThread::~ProgramThread() { Join(); }

bool ProgramThread::Start(Entry entry, std::function<void()> ended) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (started_) return false;
  started_ = true;
  thread_ = std::thread([this, entry = std::move(entry), ended = std::move(ended)] {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      tid_ = gettid();
      changed_.notify_all();
    }
    const int result = entry();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      result_ = result;
      ended_ = true;
      changed_.notify_all();
    }
    if (ended) ended();
  });
  changed_.wait(lock, [&] { return tid_ != 0; });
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

pid_t ProgramThread::KernelThreadId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tid_;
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
