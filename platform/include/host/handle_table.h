#pragma once
// Maps the opaque handles the program holds to the host's objects. Handles are never
// reused, so a stale or made-up handle is simply not found and the call fails instead of
// touching freed memory. Objects are shared: one that is still in use (a wait in progress,
// a window mid-message) lives on after its handle is closed.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

template <class Object>
class HandleTable {
 public:
  // A new handle for `object`; handle values start high enough that they never collide
  // with small integers the program uses as ids.
  template <class Handle>
  Handle Add(std::shared_ptr<Object> object) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::uintptr_t value = next;
    next += kStep;
    objects.emplace(value, std::move(object));
    return reinterpret_cast<Handle>(value);
  }

  template <class Handle>
  std::shared_ptr<Object> Find(Handle handle) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == objects.end() ? nullptr : it->second;
  }

  // Forgets the handle; false when it was not known.
  template <class Handle>
  bool Remove(Handle handle) {
    std::lock_guard<std::mutex> lock(mutex);
    return objects.erase(reinterpret_cast<std::uintptr_t>(handle)) != 0;
  }

  std::size_t Size() const {
    std::lock_guard<std::mutex> lock(mutex);
    return objects.size();
  }

 private:
  static constexpr std::uintptr_t kStep = 4;
  mutable std::mutex mutex;
  std::uintptr_t next = 0x10000;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> objects;
};

}  // namespace platform
