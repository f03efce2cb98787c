#pragma once
// The message queue of one thread: posted messages and input in arrival order (the quit
// request takes its place among them), messages other threads are sending and waiting
// on, the thread's timers and its view of the keyboard. Guarded by the window-system lock;
// `wake` is waited on with that lock.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <thread>

#include "host/activity.h"
#include "platform/types.h"
#include "timer_list.h"

namespace platform::windows {

class ThreadQueue;

// A message sent from another thread. The sender waits until `done`; a notification
// (no sender) is handled the same way but nobody waits.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;
};

class ThreadQueue {
 public:
  explicit ThreadQueue(std::thread::id owner) : thread(owner) {}

  // Something may be retrievable now; wakes the thread if it waits.
  void Wake() {
    ++generation;
    activity::Notify(wake);
  }

  // Appends a posted message (or input). False once the thread has ended.
  bool Post(const MSG& msg) {
    if (!alive) return false;
    posted.push_back(msg);
    Wake();
    return true;
  }

  // The quit request: one at a time, placed after everything posted so far.
  void PostQuit(int code);

  // Key state as of the last key message this thread took from its queue.
  void NoteKey(int vk, bool down) {
    if (vk >= 0 && vk < static_cast<int>(keysDown.size())) keysDown[vk] = down;
  }

  const std::thread::id thread;
  std::condition_variable wake;
  std::uint64_t generation = 0;
  bool alive = true;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  TimerList timers;
  std::array<bool, 256> keysDown{};
};

// The calling thread's queue, made on first use. When the thread ends its queue stops
// taking messages and every message still being sent to it returns 0.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The calling thread's queue if it has one already (does not make one).
std::shared_ptr<ThreadQueue> ExistingCurrentQueue();

}  // namespace platform::windows
