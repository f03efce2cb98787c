#pragma once
// Delivering messages: calling a window's procedure, sending within and across threads,
// and handling what other threads send to this one while it waits.
#include <memory>

#include "thread_queue.h"
#include "window.h"
#include "window_system.h"

namespace platform::windows {

// Calls the window's current procedure. The caller must not hold the lock; `window` keeps
// the object alive for the whole call even if the procedure destroys the window.
LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                      LPARAM lParam);

// SendMessage: a direct call on the window's own thread; otherwise queued to that thread
// and waited for, handling messages sent to this thread meanwhile. 0 for a stale handle.
LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Like SendTo, but does not wait when the window belongs to another thread.
void NotifyTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Handles every message other threads have sent to `queue` (the calling thread's).
// Releases the lock around each procedure call.
void HandleIncoming(Lock& lock, ThreadQueue& queue);

}  // namespace platform::windows
