#include "kernel_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

#include "host/activity.h"
#include "host/clock.h"

namespace platform::kernel {
namespace {

std::atomic<DWORD> nextThreadId{1};
thread_local DWORD currentThreadId = 0;

// The nice value of the process when the host started: priority levels are taken
// relative to it, so a tuner started with `nice` stays behind what it was started behind.
int BaseNice() {
  static const int base = [] {
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return errno == 0 ? value : 0;
  }();
  return base;
}

int NiceForLevel(int level) {
  static constexpr int kOffsets[] = {-15, -10, -5, 0, 2, 5, 10, 19};
  return std::clamp(BaseNice() + kOffsets[level], -20, 19);
}

}  // namespace

DWORD CurrentThreadId() {
  if (currentThreadId == 0) currentThreadId = nextThreadId.fetch_add(1);
  return currentThreadId;
}

KernelThread::KernelThread(Entry entry, void* parameter, DWORD suspendCount, DWORD id)
    : entry(entry), parameter(parameter), id(id), suspendCount(suspendCount) {}

std::shared_ptr<KernelThread> KernelThread::Create(Entry entry, void* parameter, bool suspended) {
  if (entry == nullptr) return nullptr;
  auto thread = std::make_shared<KernelThread>(entry, parameter, suspended ? 1u : 0u,
                                               nextThreadId.fetch_add(1));
  try {
    // The host thread keeps its object alive until it has finished with it.
    // A thread the program starts is one of the program's from this moment, not only once
    // it runs: the program is never idle with a thread about to start.
    std::thread([thread, member = activity::Membership::EnlistIfMember()]() mutable {
      member.Adopt();
      thread->Run();
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  return thread;
}

void KernelThread::Run() {
  {
    std::unique_lock<std::mutex> lock(WaitLock());
    clock::WaitUntil(resumed, lock, -1, [this] { return suspendCount == 0 || abandoned; });
    if (abandoned) return;
    started = true;
    hostThread = gettid();
    ApplyPriorityLocked();
  }
  currentThreadId = id;
  const DWORD result = entry(parameter);
  ChangeState([&] {
    exitCode = result;
    ended = true;
  });
}

DWORD KernelThread::Resume() {
  std::lock_guard<std::mutex> lock(WaitLock());
  const DWORD previous = suspendCount;
  if (suspendCount > 0 && --suspendCount == 0) activity::Notify(resumed);
  return previous;
}

void KernelThread::OnLastHandleClosed() {
  std::lock_guard<std::mutex> lock(WaitLock());
  // One that is merely not scheduled yet (count already zero) still runs.
  if (!started && suspendCount > 0) {
    abandoned = true;
    activity::Notify(resumed);
  }
}

bool KernelThread::SetPriority(int level) {
  if (level < 0 || level > 7) return false;
  std::lock_guard<std::mutex> lock(WaitLock());
  priority = level;
  if (started && !ended) ApplyPriorityLocked();
  return true;
}

int KernelThread::Priority() const {
  return ReadState([this] { return priority; });
}

DWORD KernelThread::ExitCode() const {
  return ReadState([this] { return exitCode; });
}

void KernelThread::ApplyPriorityLocked() const {
  // Best effort: an unprivileged process may lower a thread's priority but not raise it
  // back, and the program only needs the request to have been made.
  setpriority(PRIO_PROCESS, static_cast<id_t>(hostThread), NiceForLevel(priority));
}

}  // namespace platform::kernel
