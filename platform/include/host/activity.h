#pragma once
// Whether the program has anything left to do, known rather than guessed.
//
// The threads of the program (its user-interface thread, every thread it creates, and the
// host threads that deliver its recorded sound) are members. A member counts as quiet only
// while it is blocked in a host wait with nothing ready: every host wait goes through
// clock::WaitUntil, which marks the thread blocked before it sleeps; whoever makes a wait
// ready (posting a message, setting an event, handing a buffer back) wakes it through
// Notify, which marks it busy in the same step, under the same lock as the change. A
// member whose wait has a deadline stops counting as quiet once host time reaches it.
// So the program is quiet exactly when nothing it owns can run without something from
// outside: a tap, a key, a recorded buffer, or time passing.
//
// Tests, the host script and stepped time wait for that instead of sleeping.
#include <chrono>
#include <condition_variable>
#include <cstdint>

namespace platform::activity {

struct Record;

// One thread's place among the program's threads. The creator makes it before the new
// thread exists, so the program is never quiet in between; the new thread adopts it first
// thing. Leaving (destruction) takes the thread out of the count.
class Membership {
 public:
  Membership() = default;
  Membership(Membership&& other) noexcept : record(other.record) { other.record = nullptr; }
  Membership& operator=(Membership&& other) noexcept;
  Membership(const Membership&) = delete;
  Membership& operator=(const Membership&) = delete;
  ~Membership();

  // A new member, busy until it first waits.
  static Membership Enlist();
  // A new member when the calling thread is one (a thread the program starts belongs to
  // the program); empty otherwise.
  static Membership EnlistIfMember();

  // Called on the member's own thread before anything else.
  void Adopt();
  explicit operator bool() const { return record != nullptr; }

 private:
  explicit Membership(Record* record) : record(record) {}
  Record* record = nullptr;
};

// Makes the calling thread a member for as long as the result lives.
Membership JoinCurrentThread();
bool CurrentThreadIsMember();

// Wakes every thread waiting on `cv`, marking the members among them busy first. Call it
// with the lock held under which the change that readies them was made.
void Notify(std::condition_variable& cv);

// True when every member is blocked with nothing ready (or there is none).
bool Quiet();
// Waits in real time until Quiet(); false when `limit` passed first.
bool WaitUntilQuiet(std::chrono::milliseconds limit);
// Changes whenever a member starts or stops waiting, joins or leaves: a waiter for some
// condition of the program looks again only when this has moved.
std::uint64_t Generation();
// Waits in real time until Generation() differs from `seen` or `limit` passes.
bool WaitForChange(std::uint64_t seen, std::chrono::milliseconds limit);

namespace detail {
// clock::WaitUntil's side: the calling thread (if a member) is about to block on `cv`
// until `deadline` (host time; negative: none), and no longer blocks.
void Blocking(std::condition_variable* cv, std::int64_t deadline);
void Running();
}  // namespace detail

}  // namespace platform::activity
