#pragma once
// The objects behind kernel HANDLEs (events, threads, and whatever other host areas add,
// such as processes), the one table that names them, and the wait that serves
// WaitForSingleObject and WaitForMultipleObjects.
//
// Every waitable object keeps its state under one lock shared by all of them, so that a
// wait on several objects can look at all of them and take a signal from exactly one in a
// single step. A waiting thread registers with each object it waits on and is woken when
// one of them changes; nobody polls.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "host/clock.h"
#include "platform/types.h"

namespace platform::kernel {

class Waitable;

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  virtual Waitable* AsWaitable() { return nullptr; }

 protected:
  // Called once, when the last handle naming this object has been closed. The object
  // itself lives on while anything (a wait, its own thread) still holds it.
  virtual void OnLastHandleClosed() {}

 private:
  friend HANDLE AddHandle(std::shared_ptr<KernelObject> object);
  friend bool CloseKernelHandle(HANDLE handle);
  std::atomic<int> handleCount{0};
};

class Waitable : public KernelObject {
 public:
  Waitable* AsWaitable() override { return this; }

 protected:
  // The lock guarding the state of every waitable object.
  static std::mutex& WaitLock();
  // Runs `change` under the wait lock, then wakes every thread waiting on this object so
  // it can look at the new state.
  template <class Change>
  void ChangeState(Change change) {
    std::lock_guard<std::mutex> lock(WaitLock());
    change();
    WakeWaitersLocked();
  }
  template <class Read>
  auto ReadState(Read read) const {
    std::lock_guard<std::mutex> lock(WaitLock());
    return read();
  }
  void WakeWaitersLocked();

 private:
  friend int WaitForAny(std::span<Waitable* const> objects, clock::Millis timeout);
  // Both are called with the wait lock held.
  virtual bool IsSignalled() const = 0;
  // A satisfied wait takes the signal: an auto-reset event clears itself here.
  virtual void Acquire() {}

  std::vector<std::condition_variable*> waiters;
};

// Waits until one of `objects` is signalled or `timeout` milliseconds of host time have
// passed (0 looks once without blocking; negative waits without limit). Returns the
// lowest index that is signalled, having taken that object's signal and no other, or -1
// on time-out.
int WaitForAny(std::span<Waitable* const> objects, clock::Millis timeout);

// The table of kernel handles: every kind shares it, so CloseHandle and the waits accept
// any of them. A closed or made-up handle is simply not found.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
// Forgets the handle; false when it was not known. The object is told when its last
// handle goes.
bool CloseKernelHandle(HANDLE handle);
// How many kernel handles are open now (a long run whose count grows leaks them).
std::size_t OpenHandleCount();

template <class Object>
std::shared_ptr<Object> FindHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<Object>(FindHandle(handle));
}

}  // namespace platform::kernel
