/*
 * Delivers messages to window procedures, directly on the window's own thread and through that
 * thread's incoming list from elsewhere. SendTo queues a SentMessage and sleeps until
 * HandleIncoming on the other thread fills in the result, marks it done and wakes the sender. The
 * system mutex guards queues and windows but is released around procedure and hook calls, because
 * those may call back in.
 */
#include "messaging.h"

#include "host/clock.h"

namespace platform::windows {
namespace {

std::shared_ptr<SentMessage> Queue(Window& w, UINT message, WPARAM wParam, LPARAM lParam,
                                   std::shared_ptr<ThreadQueue> sender) {
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = w.handle;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = std::move(sender);
  // Sender and receiver share this record, so it lasts until both have let go.
  w.queue->incoming.push_back(sent);
  w.queue->Wake();
  return sent;
}

}  // namespace

LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  WNDPROC proc;
  HWND hwnd;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    proc = window->proc;
    hwnd = window->handle;
  }
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT SendTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lock(Sys().mutex);
  std::shared_ptr<Window> w = Sys().tree.Find(hwnd);
  if (!w) {
    auto send = Sys().hooks.remote.send;
    lock.unlock();
    LRESULT result = 0;
    if (hwnd != nullptr && send && send(hwnd, message, wParam, lParam, &result)) return result;
    return 0;
  }
  std::shared_ptr<ThreadQueue> me = CurrentQueue();
  if (w->queue == me) {
    lock.unlock();
    return CallProcedure(w, message, wParam, lParam);
  }
  // A queue that is no longer alive would leave the wait below without an answer.
  if (!w->queue->alive) return 0;
  auto sent = Queue(*w, message, wParam, lParam, me);
  w.reset();
  while (!sent->done) {
    // Answering here is what prevents deadlock when two threads send to each other at once.
    if (!me->incoming.empty()) {
      HandleIncoming(lock, *me);
      continue;
    }
    // A host wait like any other: a program's thread waiting here for another thread's
    // answer has nothing to do until the answer (or a message sent to it) comes.
    platform::clock::WaitUntil(me->wake, lock, -1,
                               [&] { return sent->done || !me->incoming.empty(); });
  }
  return sent->result;
}

void NotifyTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lock(Sys().mutex);
  std::shared_ptr<Window> w = Sys().tree.Find(hwnd);
  if (!w) return;
  auto me = ExistingCurrentQueue();
  if (w->queue == me) {
    lock.unlock();
    CallProcedure(w, message, wParam, lParam);
    return;
  }
  // Without a sender, HandleIncoming wakes nobody and the result is dropped.
  if (w->queue->alive) Queue(*w, message, wParam, lParam, nullptr);
}

void HandleIncoming(Lock& lock, ThreadQueue& queue) {
  while (!queue.incoming.empty()) {
    std::shared_ptr<SentMessage> sent = queue.incoming.front();
    queue.incoming.pop_front();
    // Looked up now, not when sent: a window gone meanwhile yields 0, and the sender is still
    // released.
    std::shared_ptr<Window> w = Sys().tree.Find(sent->hwnd);
    lock.unlock();
    const LRESULT result = w ? CallProcedure(w, sent->message, sent->wParam, sent->lParam) : 0;
    w.reset();
    lock.lock();
    sent->result = result;
    sent->done = true;
    if (sent->sender) sent->sender->Wake();
  }
}

}  // namespace platform::windows
