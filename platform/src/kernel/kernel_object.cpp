#include "host/kernel_object.h"

#include <algorithm>

#include "host/activity.h"
#include "host/handle_table.h"

namespace platform::kernel {
namespace {

// Both live for the whole process and are never destroyed: a detached thread may still
// be finishing (marking itself ended, dropping its object) while static destructors run.
HandleTable<KernelObject>& Table() {
  static auto* table = new HandleTable<KernelObject>;
  return *table;
}

void Unregister(std::vector<std::condition_variable*>& waiters, std::condition_variable* cv) {
  auto it = std::find(waiters.begin(), waiters.end(), cv);
  if (it != waiters.end()) waiters.erase(it);
}

}  // namespace

std::mutex& Waitable::WaitLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

void Waitable::WakeWaitersLocked() {
  for (auto* cv : waiters) activity::Notify(*cv);
}

int WaitForAny(std::span<Waitable* const> objects, clock::Millis timeout) {
  std::unique_lock<std::mutex> lock(Waitable::WaitLock());
  int index = -1;
  const auto lowestSignalled = [&] {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->IsSignalled()) return static_cast<int>(i);
    }
    return -1;
  };
  index = lowestSignalled();
  if (index < 0 && timeout != 0) {
    std::condition_variable woken;
    for (Waitable* object : objects) object->waiters.push_back(&woken);
    const clock::Millis deadline = timeout < 0 ? -1 : clock::Now() + timeout;
    clock::WaitUntil(woken, lock, deadline, [&] { return (index = lowestSignalled()) >= 0; });
    for (Waitable* object : objects) Unregister(object->waiters, &woken);
  }
  if (index >= 0) objects[static_cast<std::size_t>(index)]->Acquire();
  return index;
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  if (!object) return nullptr;
  object->handleCount.fetch_add(1);
  return Table().Add<HANDLE>(std::move(object));
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
  if (handle == nullptr) return nullptr;
  return Table().Find(handle);
}

std::size_t OpenHandleCount() { return Table().Size(); }

bool CloseKernelHandle(HANDLE handle) {
  // Keep the object until after the table's lock is released: its destruction (or the
  // closing hook) must not run under it.
  std::shared_ptr<KernelObject> object = FindHandle(handle);
  if (!object || !Table().Remove(handle)) return false;
  if (object->handleCount.fetch_sub(1) == 1) object->OnLastHandleClosed();
  return true;
}

}  // namespace platform::kernel
