// The live input that keeps its pace: a scripted sound server goes away and comes back
// while host time is stepped by hand, and a tape records every sample the device is given.
#include "steady_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "host/activity.h"
#include "host/clock.h"

namespace {

using platform::wavein::CaptureBackend;
using platform::wavein::SampleSink;
using platform::wavein::SteadyInput;
namespace clk = platform::clock;

constexpr std::uint8_t kSilence = 128;

struct ManualTime {
  ManualTime() { clk::UseManualTime(0); }
  ~ManualTime() { clk::UseRealTime(); }
};

// Until the input's threads wait with nothing to do: whatever host time so far makes them
// do, they have done. The limit only guards against a broken host.
bool Settle() { return platform::activity::WaitUntilQuiet(std::chrono::seconds(30)); }

// Stands where the device's buffer queue would: keeps every sample in order.
class Tape final : public SampleSink {
 public:
  std::size_t Write(const std::uint8_t* data, std::size_t count) override {
    std::lock_guard<std::mutex> lock(mutex);
    samples.insert(samples.end(), data, data + count);
    return count;
  }
  // What arrived since the last call.
  std::vector<std::uint8_t> TakeNew() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::uint8_t> fresh(samples.begin() + static_cast<std::ptrdiff_t>(read),
                                    samples.end());
    read = samples.size();
    return fresh;
  }

 private:
  std::mutex mutex;
  std::vector<std::uint8_t> samples;
  std::size_t read = 0;
};

// A sound server as the input sees it: it is up or away; while up it takes one connection,
// which delivers what the test plays. Going away makes that connection report itself gone.
class Server : public std::enable_shared_from_this<Server> {
 public:
  SteadyInput::Connect Connector() {
    return [self = shared_from_this()](SampleSink& sink, std::unique_ptr<CaptureBackend>& out) {
      return self->Connect(sink, out);
    };
  }
  void GoAway() {
    std::lock_guard<std::mutex> lock(mutex);
    up = false;
    gone = true;
  }
  void ComeBack() {
    std::lock_guard<std::mutex> lock(mutex);
    up = true;
  }
  // The connection stops delivering without a word, as a stuck driver would.
  void Freeze() {
    std::lock_guard<std::mutex> lock(mutex);
    frozen = true;
  }
  // Later attempts to connect wait inside the server until Release.
  void HangConnects() {
    std::lock_guard<std::mutex> lock(mutex);
    hang = true;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    hang = false;
    changed.notify_all();
  }
  bool WaitForHungConnect(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, limit, [this] { return hungInside; });
  }
  // Plays `count` samples of `value` through the connection; false when there is none.
  bool Play(std::uint8_t value, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex);
    if (bound == nullptr || frozen) return false;
    const std::vector<std::uint8_t> bytes(count, value);
    return bound->Write(bytes.data(), bytes.size()) == count;
  }
  int Attempts() const {
    std::lock_guard<std::mutex> lock(mutex);
    return attempts;
  }

 private:
  class Connection final : public CaptureBackend {
   public:
    explicit Connection(std::shared_ptr<Server> server) : server(std::move(server)) {}
    ~Connection() override {
      std::lock_guard<std::mutex> lock(server->mutex);
      server->bound = nullptr;
    }
    bool Gone() const override {
      std::lock_guard<std::mutex> lock(server->mutex);
      return server->gone;
    }

   private:
    std::shared_ptr<Server> server;
  };

  MMRESULT Connect(SampleSink& sink, std::unique_ptr<CaptureBackend>& out) {
    std::unique_lock<std::mutex> lock(mutex);
    ++attempts;
    if (hang) {
      hungInside = true;
      changed.notify_all();
      changed.wait(lock, [this] { return !hang; });
    }
    if (!up) return MMSYSERR_NODRIVER;
    gone = false;
    frozen = false;
    bound = &sink;
    out = std::make_unique<Connection>(shared_from_this());
    return MMSYSERR_NOERROR;
  }

  mutable std::mutex mutex;
  std::condition_variable changed;
  bool up = true;
  bool gone = false;
  bool frozen = false;
  bool hang = false;
  bool hungInside = false;
  int attempts = 0;
  SampleSink* bound = nullptr;
};

// Opened by a thread counted among the program's for the moment, so that the input's
// threads are too and Settle() waits for them.
MMRESULT OpenInput(Server& server, Tape& tape, bool openWhenAway,
                   std::unique_ptr<CaptureBackend>& out,
                   const SteadyInput::Timing& timing = SteadyInput::Timing()) {
  const platform::activity::Membership opener = platform::activity::JoinCurrentThread();
  return SteadyInput::Open(server.Connector(), tape, openWhenAway, out, timing);
}

std::vector<std::uint8_t> Samples(std::uint8_t value, std::size_t count) {
  return std::vector<std::uint8_t>(count, value);
}
std::vector<std::uint8_t> Runs(std::initializer_list<std::pair<std::uint8_t, std::size_t>> runs) {
  std::vector<std::uint8_t> all;
  for (const auto& [value, count] : runs) all.insert(all.end(), count, value);
  return all;
}

void Step(clk::Millis ms) {
  clk::Advance(ms);
  ASSERT_TRUE(Settle());
}

TEST(SteadyInput, SilenceKeepsThePaceWhileTheServerIsAwayAndItsSoundReturnsByItself) {
  ManualTime manual;
  auto server = std::make_shared<Server>();
  Tape tape;
  std::unique_ptr<CaptureBackend> input;
  ASSERT_EQ(OpenInput(*server, tape, false, input), MMSYSERR_NOERROR);
  input->Start();

  // Sound that keeps coming passes untouched, with nothing slipped in between.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(server->Play(200, 1600));
    Step(200);
  }
  EXPECT_EQ(tape.TakeNew(), Samples(200, 4800));

  // Gone at 600 ms, the last sound at 400 ms: from then on a quarter second of silence for
  // each quarter second of host time, and attempts to connect again, the first at once,
  // then a quarter second later, then every half second.
  server->GoAway();
  struct Expect {
    clk::Millis at;
    int attempts;
  };
  const Expect away[] = {{650, 2}, {900, 3}, {1150, 3}, {1400, 4}};
  Step(50);
  for (const Expect& e : away) {
    if (e.at != 650) Step(250);
    EXPECT_EQ(tape.TakeNew(), Samples(kSilence, 2000)) << "at " << e.at << " ms";
    EXPECT_EQ(server->Attempts(), e.attempts) << "at " << e.at << " ms";
  }
  EXPECT_FALSE(server->Play(200, 10));

  // Back at 1400 ms: the next attempt, at 1900 ms, connects; its sound flows into the same
  // input and the silence stops.
  server->ComeBack();
  Step(250);
  EXPECT_EQ(server->Attempts(), 4);
  Step(250);
  EXPECT_EQ(server->Attempts(), 5);
  EXPECT_EQ(tape.TakeNew(), Samples(kSilence, 4000));
  ASSERT_TRUE(server->Play(60, 1600));
  Step(200);
  ASSERT_TRUE(server->Play(60, 1600));
  Step(200);
  EXPECT_EQ(tape.TakeNew(), Samples(60, 3200));
  EXPECT_EQ(server->Attempts(), 5);

  // Stopped, nothing is filled in however long; started again, the time in between is not
  // made up.
  input->Stop();
  Step(5000);
  EXPECT_TRUE(tape.TakeNew().empty());
  input->Start();
  Step(249);
  EXPECT_TRUE(tape.TakeNew().empty());
  Step(1);
  EXPECT_EQ(tape.TakeNew(), Samples(kSilence, 2000));
}

TEST(SteadyInput, AServerAwayAtTheOpenFailsItUnlessTheSourceIsKnownToBeAway) {
  ManualTime manual;
  for (const bool openWhenAway : {false, true}) {
    SCOPED_TRACE(openWhenAway ? "known to be away" : "never heard");
    auto server = std::make_shared<Server>();
    server->GoAway();
    Tape tape;
    std::unique_ptr<CaptureBackend> input;
    const MMRESULT opened = OpenInput(*server, tape, openWhenAway, input);
    EXPECT_EQ(server->Attempts(), 1);
    if (!openWhenAway) {
      EXPECT_EQ(opened, MMSYSERR_NODRIVER);
      EXPECT_EQ(input, nullptr);
      Step(1000);
      EXPECT_EQ(server->Attempts(), 1) << "nothing keeps trying after a failed open";
      continue;
    }
    ASSERT_EQ(opened, MMSYSERR_NOERROR);
    input->Start();
    Step(250);
    EXPECT_EQ(tape.TakeNew(), Samples(kSilence, 2000));
    EXPECT_EQ(server->Attempts(), 2);
    server->ComeBack();
    Step(500);
    EXPECT_EQ(server->Attempts(), 3);
    ASSERT_TRUE(server->Play(70, 100));
    EXPECT_EQ(tape.TakeNew(), Runs({{kSilence, 4000}, {70, 100}}));
  }
}

TEST(SteadyInput, AConnectionThatFallsSilentWithoutAWordIsReplaced) {
  ManualTime manual;
  auto server = std::make_shared<Server>();
  Tape tape;
  std::unique_ptr<CaptureBackend> input;
  ASSERT_EQ(OpenInput(*server, tape, false, input), MMSYSERR_NOERROR);
  input->Start();
  server->Freeze();
  // Silence on pace from the first quarter second; the connection itself is given three
  // seconds (a server may start a recorder late) before it is dropped and made again.
  for (int i = 0; i < 11; ++i) Step(250);
  EXPECT_EQ(tape.TakeNew(), Samples(kSilence, 22000));
  EXPECT_EQ(server->Attempts(), 1);
  Step(250);
  EXPECT_EQ(server->Attempts(), 2);
  ASSERT_TRUE(server->Play(90, 500));
  EXPECT_EQ(tape.TakeNew(), Runs({{kSilence, 2000}, {90, 500}}));
}

TEST(SteadyInput, ClosingDoesNotWaitForeverOnAServerThatHangs) {
  // Real time: the close's limit is what is under test.
  auto server = std::make_shared<Server>();
  Tape tape;
  SteadyInput::Timing timing;
  timing.checkEvery = 10;
  timing.closeLimit = 100;
  std::unique_ptr<CaptureBackend> input;
  ASSERT_EQ(OpenInput(*server, tape, false, input, timing), MMSYSERR_NOERROR);
  server->HangConnects();
  server->GoAway();
  ASSERT_TRUE(server->WaitForHungConnect(std::chrono::seconds(30)));
  input.reset();  // returns although the watcher is stuck inside the server
  server->Release();
  EXPECT_EQ(server->Attempts(), 2);
}

}  // namespace
