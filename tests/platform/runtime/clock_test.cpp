#include "host/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/activity.h"

namespace act = platform::activity;
namespace clk = platform::clock;
using namespace std::chrono_literals;

namespace {

struct ManualTime {
  ManualTime() { clk::UseManualTime(1000); }
  ~ManualTime() { clk::UseRealTime(); }
};

// Until every thread counted among the program's is blocked in its wait with nothing
// ready; the limit only guards against a broken host.
bool Quiet() { return act::WaitUntilQuiet(30s); }

TEST(Clock, RealTimeMovesForward) {
  const clk::Millis a = clk::Now();
  clk::SleepFor(20);
  const clk::Millis b = clk::Now();
  EXPECT_GE(b - a, 20);
  // Milliseconds, not some finer unit: a busy machine may stretch the sleep by seconds,
  // but never to the 20000 a clock in microseconds would show.
  EXPECT_LT(b - a, 10000);
}

TEST(Clock, ManualTimeStandsStillUntilAdvanced) {
  ManualTime manual;
  EXPECT_EQ(clk::Now(), 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));  // real time passing is the point
  EXPECT_EQ(clk::Now(), 1000);
  clk::Advance(250);
  EXPECT_EQ(clk::Now(), 1250);
}

TEST(Clock, SleepEndsWhenManualTimeReachesItsDeadline) {
  ManualTime manual;
  std::atomic<bool> woke{false};
  std::thread sleeper([&, member = act::Membership::Enlist()]() mutable {
    act::Membership mine = std::move(member);  // counted until it has woken
    mine.Adopt();
    clk::SleepFor(600000);  // ten minutes of host time
    woke = true;
  });
  EXPECT_TRUE(Quiet());  // asleep, its ten minutes counted from 1000
  EXPECT_FALSE(woke);
  clk::Advance(599999);
  EXPECT_TRUE(Quiet());  // a sleep that ends before 601000 has ended by now
  EXPECT_FALSE(woke);
  clk::Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
}

TEST(Clock, WaitUntilReturnsAsSoonAsReady) {
  std::mutex m;
  std::condition_variable cv;
  bool ready = false;
  std::unique_lock<std::mutex> lock(m, std::defer_lock);
  {
    // This thread counts among the program's, so the setter sees when it is blocked.
    const act::Membership member = act::JoinCurrentThread();
    std::thread setter([&] {
      EXPECT_TRUE(Quiet());
      std::lock_guard<std::mutex> hold(m);
      ready = true;
      act::Notify(cv);
    });
    lock.lock();
    EXPECT_TRUE(clk::WaitUntil(cv, lock, -1, [&] { return ready; }));
    lock.unlock();
    setter.join();
  }
  lock.lock();
  const clk::Millis start = clk::Now();
  EXPECT_FALSE(clk::WaitUntil(cv, lock, start + 15, [] { return false; }));
  EXPECT_GE(clk::Now() - start, 15);
}

}  // namespace
