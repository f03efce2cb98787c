#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace clk = platform::clock;

namespace {

struct ManualTime {
  ManualTime() { clk::UseManualTime(1000); }
  ~ManualTime() { clk::UseRealTime(); }
};

TEST(Clock, RealTimeMovesForward) {
  const clk::Millis a = clk::Now();
  clk::SleepFor(20);
  const clk::Millis b = clk::Now();
  EXPECT_GE(b - a, 20);
  EXPECT_LT(b - a, 2000);
}

TEST(Clock, ManualTimeStandsStillUntilAdvanced) {
  ManualTime manual;
  EXPECT_EQ(clk::Now(), 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(clk::Now(), 1000);
  clk::Advance(250);
  EXPECT_EQ(clk::Now(), 1250);
}

TEST(Clock, SleepEndsWhenManualTimeReachesItsDeadline) {
  ManualTime manual;
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clk::SleepFor(600000);  // ten minutes of host time
    woke = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  clk::Advance(599999);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  clk::Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
}

TEST(Clock, WaitUntilReturnsAsSoonAsReady) {
  std::mutex m;
  std::condition_variable cv;
  bool ready = false;
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard<std::mutex> lock(m);
    ready = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  EXPECT_TRUE(clk::WaitUntil(cv, lock, -1, [&] { return ready; }));
  lock.unlock();
  setter.join();
  lock.lock();
  const clk::Millis start = clk::Now();
  EXPECT_FALSE(clk::WaitUntil(cv, lock, start + 15, [] { return false; }));
  EXPECT_GE(clk::Now() - start, 15);
}

}  // namespace
