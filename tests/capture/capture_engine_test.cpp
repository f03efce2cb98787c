#include "capture/capture_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "host/memory.h"
#include "host/wavein.h"
#include "platform/kernel.h"
#include "platform/memory.h"
#include "platform/wavein.h"
#include "platform/windows.h"

// Reaches the engine's slots, so a test can stage an exact order of completions.
class CaptureEngineProbe {
 public:
  static CaptureBuffer& Slot(CaptureEngine& e, int i) { return e.buffers[i]; }
  static const SpectrumAnalyser& Analyser(CaptureEngine& e) { return e.analyser; }
};

namespace {

std::vector<std::uint8_t> Sine(double hz) {
  std::vector<std::uint8_t> b(2000);
  for (int n = 0; n < 2000; ++n) {
    b[n] = static_cast<std::uint8_t>(
        std::floor(127.5 + 50 * std::sin(2 * 3.14159265358979323846 * hz * n / 8000.0) + 0.5));
  }
  return b;
}

// Every fourth byte alternating between 127 and 128: nothing at all in the analysed band,
// so the analysis finds no frequency.
std::vector<std::uint8_t> NoPitch() {
  std::vector<std::uint8_t> b(2000);
  for (int i = 0; i < 2000; ++i) b[i] = (i / 4) % 2 ? 127 : 128;
  return b;
}

// The engine with failures planted on its own thread: allocation is per thread, so the
// hooks must be set from inside the run. It also notes the priority the run began with.
class ScriptedEngine : public CaptureEngine {
 public:
  bool failInitialise = false;
  int buffersBeforeFailure = -1;  // negative: every buffer can be allocated
  bool stopDuringAnalysis = false;
  std::atomic<int> priority{-1};

 protected:
  bool BeginWork() override {
    priority = GetThreadPriority(handle);
    if (failInitialise) platform::FailAllocationsAfter(0);
    const bool ready = CaptureEngine::BeginWork();
    platform::StopFailingAllocations();
    return ready;
  }
  DWORD DoWork() override {
    if (buffersBeforeFailure >= 0) platform::FailAllocationsAfter(buffersBeforeFailure);
    const DWORD result = CaptureEngine::DoWork();
    platform::StopFailingAllocations();
    return result;
  }
  void AnalyseAndRequeue(HWAVEIN device, int slot) override {
    if (stopDuringAnalysis) RequestStop();
    CaptureEngine::AnalyseAndRequeue(device, slot);
  }
};

// A window of its own that records what the capture thread posts to it.
class CaptureEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source = platform::wavein::UseTestSource();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"TwCaptureTestWnd";
    RegisterClass(&wc);
    window = CreateWindowEx(0, u"TwCaptureTestWnd", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    engine.Stop();
    DestroyWindow(window);
  }

  // Takes posted messages until `done` says so; false when it has not within a generous
  // while (the capture thread answers in milliseconds, but a busy machine may hold it up).
  bool CollectUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      MSG msg;
      while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
        if (msg.message >= WM_CAPTURE_STATUS && msg.message <= WM_CAPTURE_READING) {
          posted.push_back(msg);
        }
      }
      if (done()) return true;
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void CollectRest() {
    CollectUntil([] { return true; });
  }

  bool Saw(UINT message, WPARAM wParam) const {
    for (const MSG& m : posted) {
      if (m.message == message && m.wParam == wParam) return true;
    }
    return false;
  }
  std::vector<WPARAM> Statuses() const {
    std::vector<WPARAM> s;
    for (const MSG& m : posted) {
      if (m.message == WM_CAPTURE_STATUS) s.push_back(m.wParam);
    }
    return s;
  }
  std::vector<MSG> Readings() const {
    std::vector<MSG> r;
    for (const MSG& m : posted) {
      if (m.message == WM_CAPTURE_READING) r.push_back(m);
    }
    return r;
  }

  bool StartAndWaitUntilOn() {
    if (!engine.Start(window, WM_CAPTURE_ENDED)) return false;
    return CollectUntil([this] { return Saw(WM_CAPTURE_STATUS, kStatusOn); });
  }

  std::shared_ptr<platform::wavein::TestSource> source;
  HWND window = nullptr;
  ScriptedEngine engine;
  std::vector<MSG> posted;
};

TEST_F(CaptureEngineTest, RunPostsStatusReadingsAndEndInOrder) {
  ASSERT_TRUE(StartAndWaitUntilOn());
  EXPECT_TRUE(source->IsRecording());
  EXPECT_EQ(source->QueuedCount(), 10u);

  source->Fill(Sine(440.0));
  ASSERT_TRUE(source->CompleteNext());
  ASSERT_TRUE(CollectUntil([this] { return !Readings().empty(); }));
  const MSG reading = Readings().front();
  EXPECT_NEAR(static_cast<double>(reading.wParam), 440000.0, 10.0);
  EXPECT_NEAR(static_cast<double>(reading.lParam), 126.0, 3.0);

  ASSERT_TRUE(engine.Stop());
  CollectRest();
  EXPECT_FALSE(source->IsOpen());
  EXPECT_EQ(Statuses(), (std::vector<WPARAM>{kStatusInput, kStatusOn, kStatusStandby}));
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back().message, WM_CAPTURE_ENDED);
  EXPECT_EQ(posted[posted.size() - 2].message, WM_CAPTURE_STATUS);
}

TEST_F(CaptureEngineTest, NoReadingForABufferWithoutFrequency) {
  ASSERT_TRUE(StartAndWaitUntilOn());
  source->Fill(NoPitch());
  ASSERT_TRUE(source->CompleteNext());
  source->WaitDelivered();
  source->Fill(Sine(220.0));
  ASSERT_TRUE(source->CompleteNext());
  ASSERT_TRUE(CollectUntil([this] { return !Readings().empty(); }));
  ASSERT_TRUE(engine.Stop());
  CollectRest();
  ASSERT_EQ(Readings().size(), 1u);
  EXPECT_NEAR(static_cast<double>(Readings()[0].wParam), 220000.0, 10.0);
}

TEST_F(CaptureEngineTest, OnlyTheNewestOfTwoFilledBuffersIsAnalysed) {
  ASSERT_TRUE(StartAndWaitUntilOn());
  // Slot 1 is filled first but the loop only watches slot 0; when slot 0 reports, slot 1
  // is found filled at the next poll, so slot 0 goes back unanalysed.
  const std::vector<std::uint8_t> older = Sine(220.0), newer = Sine(330.0);
  std::memcpy(CaptureEngineProbe::Slot(engine, 0).block.data, older.data(), 2000);
  std::memcpy(CaptureEngineProbe::Slot(engine, 1).block.data, newer.data(), 2000);
  SetEvent(CaptureEngineProbe::Slot(engine, 1).completion.handle);
  SetEvent(CaptureEngineProbe::Slot(engine, 0).completion.handle);
  ASSERT_TRUE(CollectUntil([this] { return !Readings().empty(); }));
  ASSERT_TRUE(engine.Stop());
  CollectRest();
  ASSERT_EQ(Readings().size(), 1u);
  EXPECT_NEAR(static_cast<double>(Readings()[0].wParam), 330000.0, 10.0);
}

TEST_F(CaptureEngineTest, RestartOnlyAfterAStopRequestAndWithoutNewInitialisation) {
  ASSERT_TRUE(StartAndWaitUntilOn());
  EXPECT_TRUE(engine.AnalyserReady());
  const std::int32_t* tables = CaptureEngineProbe::Analyser(engine).BitReverse();

  EXPECT_FALSE(engine.Restart());  // still running, nothing asked it to stop
  EXPECT_TRUE(source->IsRecording());

  ASSERT_TRUE(engine.RequestStop());
  posted.clear();
  ASSERT_TRUE(engine.Restart());
  ASSERT_TRUE(CollectUntil([this] { return Saw(WM_CAPTURE_STATUS, kStatusOn); }));
  // The old run ended (Standby, end message) before the new one opened the device.
  const std::vector<WPARAM> statuses = Statuses();
  ASSERT_GE(statuses.size(), 3u);
  EXPECT_EQ(statuses[0], kStatusStandby);
  EXPECT_EQ(statuses[1], kStatusInput);
  EXPECT_EQ(CaptureEngineProbe::Analyser(engine).BitReverse(), tables);

  ASSERT_TRUE(engine.Stop());
  posted.clear();
  ASSERT_TRUE(StartAndWaitUntilOn());  // a second Start after a completed run
  EXPECT_EQ(CaptureEngineProbe::Analyser(engine).BitReverse(), tables);
}

TEST_F(CaptureEngineTest, StartDuringARunEndsThatRunBeforeTheNextOpensTheDevice) {
  ASSERT_TRUE(StartAndWaitUntilOn());
  posted.clear();
  ASSERT_TRUE(engine.Start(window, WM_CAPTURE_ENDED));
  ASSERT_TRUE(CollectUntil([this] { return Saw(WM_CAPTURE_STATUS, kStatusOn); }));
  // The first run halted and said so (Standby, then its end) before the second began.
  std::vector<UINT> order;
  for (const MSG& m : posted) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_CAPTURE_STATUS, WM_CAPTURE_ENDED, WM_CAPTURE_STATUS,
                                      WM_CAPTURE_STATUS}));
  EXPECT_EQ(Statuses(), (std::vector<WPARAM>{kStatusStandby, kStatusInput, kStatusOn}));
  EXPECT_TRUE(source->IsRecording());
  EXPECT_EQ(source->QueuedCount(), 10u);

  // The one run left is the one Stop ends: nothing keeps recording afterwards.
  source->Fill(Sine(440.0));
  ASSERT_TRUE(source->CompleteNext());
  ASSERT_TRUE(CollectUntil([this] { return !Readings().empty(); }));
  ASSERT_TRUE(engine.Stop());
  CollectRest();
  EXPECT_FALSE(source->IsOpen());
  EXPECT_EQ(Readings().size(), 1u);
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back().message, WM_CAPTURE_ENDED);
}

TEST_F(CaptureEngineTest, DeviceThatWillNotOpenIsTriedTenTimesThenStandby) {
  source->RefuseOpen(MMSYSERR_NODRIVER);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(engine.Start(window, WM_CAPTURE_ENDED));
  ASSERT_TRUE(CollectUntil(
      [this] { return !posted.empty() && posted.back().message == WM_CAPTURE_ENDED; }));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(source->OpenAttempts(), 10);
  EXPECT_EQ(Statuses(), (std::vector<WPARAM>{kStatusInput, kStatusStandby}));
  // Ten pauses of 100 ms: about a second of "Input..." before giving up.
  EXPECT_GE(elapsed, std::chrono::milliseconds(950));
  EXPECT_TRUE(engine.Stop());
}

bool EndedLast(const std::vector<MSG>& posted) {
  return !posted.empty() && posted.back().message == WM_CAPTURE_ENDED;
}

TEST_F(CaptureEngineTest, AnalyserThatCannotBeInitialisedEndsTheRunWithoutTheDevice) {
  engine.failInitialise = true;
  ASSERT_TRUE(engine.Start(window, WM_CAPTURE_ENDED));
  ASSERT_TRUE(CollectUntil([this] { return EndedLast(posted); }));
  // Never "Input...": the device is not even tried, but the screen still hears Standby.
  EXPECT_EQ(Statuses(), (std::vector<WPARAM>{kStatusStandby}));
  EXPECT_EQ(source->OpenAttempts(), 0);
  EXPECT_FALSE(engine.AnalyserReady());
  ASSERT_TRUE(engine.Stop());

  // The next run tries the initialisation again and records.
  engine.failInitialise = false;
  posted.clear();
  ASSERT_TRUE(StartAndWaitUntilOn());
  EXPECT_TRUE(engine.AnalyserReady());
  EXPECT_TRUE(source->IsRecording());
}

// A device that fails the run before it records: a buffer the device refuses when it is
// prepared (there was no memory for it) or added, or a start it refuses, at the first slot
// or after some are already queued. Either way the device is closed after its one opening
// and the run ends in standby with no reading.
TEST_F(CaptureEngineTest, DeviceThatRefusesABufferOrTheStartIsClosedAndTheRunEndsInStandby) {
  struct Case {
    const char* what;
    int allocated;  // allocations before the one that fails; negative: memory to spare
    int addsTaken;  // negative: every buffer is taken
    bool refuseStart;
  };
  // The allocation rows come first and in rising order: each fails at a slot no earlier
  // run allocated, so its buffer really is missing (a slot keeps its block between runs).
  const Case cases[] = {
      {"no memory for the first buffer", 0, -1, false},
      {"no memory for the fourth buffer", 3, -1, false},
      {"no memory for the last buffer", 9, -1, false},
      {"first buffer refused", -1, 0, false},
      {"fifth buffer refused", -1, 4, false},
      {"last buffer refused", -1, 9, false},
      {"start refused", -1, -1, true},
  };
  int opens = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.buffersBeforeFailure = c.allocated;
    source->RefuseAdd(c.addsTaken < 0 ? 0 : c.addsTaken,
                      c.addsTaken < 0 ? MMSYSERR_NOERROR : MMSYSERR_NOMEM);
    source->RefuseStart(c.refuseStart ? MMSYSERR_NOMEM : MMSYSERR_NOERROR);
    posted.clear();
    ASSERT_TRUE(engine.Start(window, WM_CAPTURE_ENDED));
    ASSERT_TRUE(CollectUntil([this] { return EndedLast(posted); }));
    EXPECT_EQ(Statuses(), (std::vector<WPARAM>{kStatusInput, kStatusStandby}));
    EXPECT_EQ(source->OpenAttempts(), ++opens);  // opened once, not retried
    EXPECT_FALSE(source->IsOpen());
    EXPECT_FALSE(source->IsRecording());
    EXPECT_TRUE(Readings().empty());
    ASSERT_TRUE(engine.Stop());
  }
  // Nothing was left half set up: the next run, with memory to spare and a willing device,
  // records normally.
  engine.buffersBeforeFailure = -1;
  source->RefuseAdd(0, MMSYSERR_NOERROR);
  source->RefuseStart(MMSYSERR_NOERROR);
  posted.clear();
  ASSERT_TRUE(StartAndWaitUntilOn());
  EXPECT_EQ(source->QueuedCount(), 10u);
}

TEST_F(CaptureEngineTest, StopRightAfterAFilledBufferPostsAnyReadingBeforeStandby) {
  ASSERT_TRUE(StartAndWaitUntilOn());
  source->Fill(Sine(440.0));
  ASSERT_TRUE(source->CompleteNext());
  source->WaitDelivered();
  ASSERT_TRUE(engine.RequestStop());  // the thread may be analysing now, or about to
  ASSERT_TRUE(CollectUntil([this] { return EndedLast(posted); }));
  ASSERT_TRUE(engine.Stop());
  CollectRest();
  // Whether the reading made it or not, it never trails the Standby or the end.
  ASSERT_GE(posted.size(), 2u);
  EXPECT_EQ(posted.back().message, WM_CAPTURE_ENDED);
  EXPECT_EQ(posted[posted.size() - 2].message, WM_CAPTURE_STATUS);
  EXPECT_EQ(posted[posted.size() - 2].wParam, kStatusStandby);
  EXPECT_LE(Readings().size(), 1u);
  EXPECT_FALSE(source->IsOpen());
}

TEST_F(CaptureEngineTest, StopRequestedDuringAnAnalysisPostsItsReadingBeforeStandby) {
  engine.stopDuringAnalysis = true;
  ASSERT_TRUE(StartAndWaitUntilOn());
  source->Fill(Sine(440.0));
  ASSERT_TRUE(source->CompleteNext());
  ASSERT_TRUE(CollectUntil([this] { return EndedLast(posted); }));
  ASSERT_TRUE(engine.Stop());
  // The analysis under way finishes and its reading goes out; then the run ends.
  ASSERT_EQ(posted.size(), 5u);
  EXPECT_EQ(Statuses(), (std::vector<WPARAM>{kStatusInput, kStatusOn, kStatusStandby}));
  EXPECT_EQ(posted[2].message, WM_CAPTURE_READING);
  EXPECT_NEAR(posted[2].wParam / 1000.0, 440.0, 1.0);
  EXPECT_EQ(posted[3].message, WM_CAPTURE_STATUS);
  EXPECT_EQ(posted[3].wParam, kStatusStandby);
  EXPECT_EQ(posted[4].message, WM_CAPTURE_ENDED);
  EXPECT_FALSE(source->IsOpen());
}

TEST_F(CaptureEngineTest, RunsOneStepBelowNormalPriority) {
  ASSERT_TRUE(StartAndWaitUntilOn());
  EXPECT_EQ(engine.priority.load(), THREAD_PRIORITY_BELOW_NORMAL);  // set before it ran
  EXPECT_EQ(GetThreadPriority(engine.handle), THREAD_PRIORITY_BELOW_NORMAL);
}

TEST_F(CaptureEngineTest, StopWithoutARunAndRequestStopWithoutAnEvent) {
  EXPECT_TRUE(engine.Stop());
  EXPECT_FALSE(engine.RequestStop());
}

}  // namespace
