#include "thread_queue.h"

#include <algorithm>

#include "platform/windows.h"
#include "window_ops.h"
#include "window_system.h"

namespace platform::windows {
namespace {

// Owns the thread's queue. When the thread ends, its windows go, the queue is closed and
// senders still waiting on it are released with 0.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    std::lock_guard<std::mutex> lock(Sys().mutex);
    queue->alive = false;
    RemoveWindowsOfLocked(*queue);
    queue->posted.clear();
    for (auto& sent : queue->incoming) {
      sent->result = 0;
      sent->done = true;
      if (sent->sender) sent->sender->Wake();
    }
    queue->incoming.clear();
  }
};

thread_local QueueHolder holder;

}  // namespace

void ThreadQueue::PostQuit(int code) {
  std::erase_if(posted, [](const MSG& m) { return m.message == WM_QUIT && m.hwnd == nullptr; });
  MSG quit{};
  quit.message = WM_QUIT;
  quit.wParam = static_cast<WPARAM>(static_cast<LPARAM>(code));
  quit.time = static_cast<DWORD>(clock::Now());
  posted.push_back(quit);
  Wake();
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!holder.queue) holder.queue = std::make_shared<ThreadQueue>(std::this_thread::get_id());
  return holder.queue;
}

std::shared_ptr<ThreadQueue> ExistingCurrentQueue() { return holder.queue; }

}  // namespace platform::windows
