// Knowing when the program has nothing left to do: its threads count as idle only while
// they wait in a host wait with nothing ready, and whatever readies a wait makes the
// program busy in the same step, before the woken thread has even run.
#include "host/activity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/clock.h"
#include "platform/kernel.h"

namespace act = platform::activity;
namespace clk = platform::clock;
using namespace std::chrono_literals;

namespace {

// The failure guard of every wait here: far longer than any of them takes.
constexpr auto kLimit = 30s;

struct ManualTime {
  ManualTime() { clk::UseManualTime(1000); }
  ~ManualTime() { clk::UseRealTime(); }
};

// A member thread that waits on an event, counts each time it is let through, and waits
// again; it ends when `stop` is set before the event.
struct EventWorker {
  HANDLE go = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<int> passes{0};
  std::atomic<bool> stop{false};
  std::thread thread;

  EventWorker() {
    thread = std::thread([this, m = act::Membership::Enlist()]() mutable {
      m.Adopt();
      for (;;) {
        WaitForSingleObject(go, INFINITE);
        if (stop) return;
        ++passes;
      }
    });
  }
  ~EventWorker() {
    stop = true;
    SetEvent(go);
    thread.join();
    CloseHandle(go);
  }
};

TEST(Activity, WithoutMembersTheProgramIsQuiet) {
  EXPECT_TRUE(act::Quiet());
  EXPECT_TRUE(act::WaitUntilQuiet(0ms));
}

TEST(Activity, AThreadEnlistedButNotYetRunningKeepsTheProgramBusy) {
  act::Membership pending = act::Membership::Enlist();
  EXPECT_FALSE(act::Quiet());
  EXPECT_FALSE(act::WaitUntilQuiet(20ms));
  pending = act::Membership();
  EXPECT_TRUE(act::Quiet());
}

TEST(Activity, ASignalMakesTheProgramBusyBeforeTheWaiterRuns) {
  EventWorker worker;
  for (int i = 1; i <= 50; ++i) {
    ASSERT_TRUE(act::WaitUntilQuiet(kLimit));
    EXPECT_EQ(worker.passes.load(), i - 1);
    SetEvent(worker.go);
    // No window in which the woken thread still looks idle: a settle taken at once must
    // wait for the pass it was given (a miss shows within a few rounds).
    ASSERT_TRUE(act::WaitUntilQuiet(kLimit));
    EXPECT_EQ(worker.passes.load(), i);
  }
}

TEST(Activity, ThreadsAMemberStartsAreMembersFromTheStart) {
  std::atomic<bool> childRan{false};
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  struct Context {
    std::atomic<bool>* ran;
    HANDLE release;
  } context{&childRan, release};
  HANDLE child = nullptr;
  std::thread parent([&, m = act::Membership::Enlist()]() mutable {
    m.Adopt();
    child = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
          auto* c = static_cast<Context*>(p);
          WaitForSingleObject(c->release, INFINITE);
          *c->ran = true;
          return 0;
        },
        &context, 0, nullptr);
  });
  parent.join();  // the parent has left; its child has not
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(act::WaitUntilQuiet(kLimit));
  EXPECT_FALSE(childRan.load());
  SetEvent(release);
  ASSERT_TRUE(act::WaitUntilQuiet(kLimit));
  EXPECT_TRUE(childRan.load());
  ASSERT_EQ(WaitForSingleObject(child, 30000), WAIT_OBJECT_0);
  CloseHandle(child);
  CloseHandle(release);
}

TEST(Activity, AWaitWhoseTimeHasComeIsNotIdle) {
  ManualTime manual;
  std::atomic<int> woke{0};
  std::atomic<bool> stop{false};
  std::thread sleeper([&, m = act::Membership::Enlist()]() mutable {
    m.Adopt();
    while (!stop) {
      Sleep(100);
      ++woke;
    }
  });
  ASSERT_TRUE(act::WaitUntilQuiet(kLimit));
  EXPECT_EQ(woke.load(), 0);
  clk::Advance(99);
  EXPECT_TRUE(act::WaitUntilQuiet(kLimit));
  EXPECT_EQ(woke.load(), 0);
  clk::Advance(1);  // due now: a settle at once must wait for it to have run
  ASSERT_TRUE(act::WaitUntilQuiet(kLimit));
  EXPECT_EQ(woke.load(), 1);
  stop = true;
  clk::Advance(100);
  sleeper.join();
}

TEST(Activity, GenerationMovesWhenAMemberWakesOrWaits) {
  EventWorker worker;
  ASSERT_TRUE(act::WaitUntilQuiet(kLimit));
  const std::uint64_t seen = act::Generation();
  EXPECT_FALSE(act::WaitForChange(seen, 0ms));
  SetEvent(worker.go);
  EXPECT_TRUE(act::WaitForChange(seen, kLimit));
}

}  // namespace
