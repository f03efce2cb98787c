/*
 * Keeps track of which member threads are blocked, so that a caller can wait until none of them
 * has anything left to run. A thread joins through a Membership, and detail::Blocking and
 * detail::Running then report its waits. Notify marks waiting members as running before it wakes
 * them. Each recorded change raises a generation number and wakes the watchers in WaitUntilQuiet
 * and WaitForChange, all under one registry mutex.
 */
#include "host/activity.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "host/clock.h"

namespace platform::activity {

struct Record {
  bool blocked = false;
  std::condition_variable* on = nullptr;  // what the member waits on while blocked
  std::int64_t deadline = -1;             // host time its wait ends by itself; -1: never
};

namespace {

// Lives for the whole process: a detached host thread may leave while statics go.
// Never held while taking another lock, so any lock may be held while taking it.
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Record*> members;
  std::uint64_t generation = 0;
};

Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

// The record this thread adopted, or null for a thread that is no member; Blocking and Running
// then do nothing.
thread_local Record* current = nullptr;

void ChangedLocked(Registry& r) {
  ++r.generation;
  r.changed.notify_all();
}

// True also when there are no members. The clock is read at most once, and only if a blocked
// member has a deadline, so all deadlines are compared with the same time.
bool QuietLocked(const Registry& r) {
  std::optional<clock::Millis> now;
  for (const Record* m : r.members) {
    if (!m->blocked) return false;
    if (m->deadline >= 0) {
      if (!now) now = clock::Now();
      if (*now >= m->deadline) return false;  // its wait is over: it is about to run
    }
  }
  return true;
}

}  // namespace

Membership& Membership::operator=(Membership&& other) noexcept {
  if (this != &other) {
    // The temporary takes over the old record and removes it from the registry at the end of this
    // block.
    Membership gone(record);
    record = other.record;
    other.record = nullptr;
  }
  return *this;
}

Membership::~Membership() {
  if (record == nullptr) return;
  if (current == record) current = nullptr;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::erase(r.members, record);
  delete record;
  ChangedLocked(r);
}

// The new record starts as not blocked, so the registry is not quiet from here until the member
// blocks or leaves. Enlisting and adopting are separate steps: a record can count before its
// thread calls Adopt.
Membership Membership::Enlist() {
  auto* record = new Record;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.members.push_back(record);
  ChangedLocked(r);
  return Membership(record);
}

Membership Membership::EnlistIfMember() { return current != nullptr ? Enlist() : Membership(); }

void Membership::Adopt() { current = record; }

Membership JoinCurrentThread() {
  Membership m = Membership::Enlist();
  m.Adopt();
  return m;
}

bool CurrentThreadIsMember() { return current != nullptr; }

void Notify(std::condition_variable& cv) {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    bool woke = false;
    for (Record* m : r.members) {
      // Clearing the mark before the wake-up closes a gap: a notified thread that has not run yet
      // would otherwise still look blocked, and Quiet could return true too early.
      if (m->blocked && m->on == &cv) {
        m->blocked = false;
        m->on = nullptr;
        woke = true;
      }
    }
    if (woke) ChangedLocked(r);
  }
  cv.notify_all();
}

bool Quiet() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return QuietLocked(r);
}

bool WaitUntilQuiet(std::chrono::milliseconds limit) {
  Registry& r = TheRegistry();
  std::unique_lock<std::mutex> lock(r.mutex);
  return r.changed.wait_for(lock, limit, [&] { return QuietLocked(r); });
}

std::uint64_t Generation() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.generation;
}

// Take seen from Generation before checking for work: a change made in between has already altered
// the number, so this returns at once instead of missing it.
bool WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit) {
  Registry& r = TheRegistry();
  std::unique_lock<std::mutex> lock(r.mutex);
  return r.changed.wait_for(lock, limit, [&] { return r.generation != seen; });
}

namespace detail {

void Blocking(std::condition_variable* cv, std::int64_t deadline) {
  Record* m = current;
  if (m == nullptr) return;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Reporting the same wait again is no change, so it does not wake the watchers.
  if (m->blocked && m->on == cv && m->deadline == deadline) return;
  m->blocked = true;
  m->on = cv;
  m->deadline = deadline;
  ChangedLocked(r);
}

void Running() {
  Record* m = current;
  if (m == nullptr) return;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Notify may already have marked this member as running; the change is then not counted twice.
  if (!m->blocked) return;
  m->blocked = false;
  m->on = nullptr;
  ChangedLocked(r);
}

}  // namespace detail

}  // namespace platform::activity
