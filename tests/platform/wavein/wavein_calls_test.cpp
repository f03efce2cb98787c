// The wave-input calls against the scripted source, which completes buffers only when a
// test says so.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>

#include "callback_log.h"
#include "host/wavein.h"
#include "platform/wavein.h"

namespace {

using wavein_test::CallbackLog;
using wavein_test::Delivery;
using wavein_test::Slot;
using wavein_test::TunerFormat;

// Short enough for whole buffers to be spelled out by hand. A 40-byte stream, for example, fills
// two slots and leaves 8 bytes in a third.
constexpr std::size_t kSlotSize = 16;

// Opens a device on the scripted source before each test, with `log` as the callback target. A
// test queues slots, drives the source with Fill, CompleteNext or Write, then reads what the
// callback logged. TearDown closes the device before the members are destroyed, so the logs and
// slots outlive the callbacks that use them.
class WaveIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before waveInOpen: a device takes its source when it is opened and keeps that one
    // until it is closed.
    source = platform::wavein::UseTestSource();
    const WAVEFORMATEX format = TunerFormat();
    // A fatal failure here skips the test body, but TearDown still runs, which is one reason it
    // checks for a null handle.
    ASSERT_EQ(
        waveInOpen(&hwi, WAVE_MAPPER, &format, log.Callback(), log.Instance(), CALLBACK_FUNCTION),
        MMSYSERR_NOERROR);
  }
  void TearDown() override {
    // Null if the open failed or the test closed the device itself. A test that closes must also
    // clear `hwi`, because the old value stays in the variable and no longer names a device.
    if (hwi != nullptr) {
      // Reset comes first because waveInClose answers WAVERR_STILLPLAYING while buffers are
      // queued. The device would then stay open, holding headers whose slots are about to be
      // destroyed.
      waveInReset(hwi);
      waveInClose(hwi);
    }
  }

  // Slots live as long as the fixture, so the reset in TearDown never hands back a
  // header that has already gone.
  Slot& NewSlot() { return *slots.emplace_back(std::make_unique<Slot>(kSlotSize)); }
  // The array only borrows the slots; the fixture's vector owns them. Tests that call their array
  // `slots` hide that vector but do not shorten the life of what is in it.
  template <std::size_t N>
  std::array<Slot*, N> NewSlots() {
    std::array<Slot*, N> made{};
    for (Slot*& s : made) s = &NewSlot();
    return made;
  }

  // A failed ASSERT leaves only this helper, so the calling test goes on. The header must not be
  // in the device's queue already, or the prepare is refused.
  void Queue(Slot& slot) {
    ASSERT_EQ(waveInPrepareHeader(hwi, &slot.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(hwi, &slot.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }

  std::shared_ptr<platform::wavein::TestSource> source;
  CallbackLog log;
  CallbackLog secondLog;  // for a device opened again within one test
  // Each slot has its own allocation, so header addresses stay the same when the vector grows. The
  // device hands back those very pointers, and the tests compare them.
  std::vector<std::unique_ptr<Slot>> slots;
  HWAVEIN hwi = nullptr;
};

TEST(WaveInOpen, RefusesEveryFormatButPcm8000Hz8BitMono) {
  auto source = platform::wavein::UseTestSource();
  struct Case {
    const char* what;
    void (*change)(WAVEFORMATEX&);
  };
  // Each case starts from the accepted format. The stereo, rate and 16-bit cases also adjust the
  // dependent fields, so the format agrees with itself and is refused for the property named.
  // Stereo, for example, gives 2 bytes per block and 8000 * 2 = 16000 bytes per second. The last
  // two cases do the reverse and break one dependent field alone.
  const Case cases[] = {
      {"not PCM", [](WAVEFORMATEX& f) { f.wFormatTag = 3; }},
      {"stereo",
       [](WAVEFORMATEX& f) {
         f.nChannels = 2;
         f.nBlockAlign = 2;
         f.nAvgBytesPerSec = 16000;
       }},
      {"11025 Hz",
       [](WAVEFORMATEX& f) {
         f.nSamplesPerSec = 11025;
         f.nAvgBytesPerSec = 11025;
       }},
      {"44100 Hz",
       [](WAVEFORMATEX& f) {
         f.nSamplesPerSec = 44100;
         f.nAvgBytesPerSec = 44100;
       }},
      {"16-bit",
       [](WAVEFORMATEX& f) {
         f.wBitsPerSample = 16;
         f.nBlockAlign = 2;
         f.nAvgBytesPerSec = 16000;
       }},
      {"block alignment", [](WAVEFORMATEX& f) { f.nBlockAlign = 2; }},
      {"bytes per second", [](WAVEFORMATEX& f) { f.nAvgBytesPerSec = 4000; }},
  };
  for (const Case& c : cases) {
    WAVEFORMATEX format = TunerFormat();
    c.change(format);
    // Starts non-null so that the check below proves a failed open writes null to the handle.
    HWAVEIN hwi = reinterpret_cast<HWAVEIN>(1);
    EXPECT_EQ(waveInOpen(&hwi, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT)
        << c.what;
    EXPECT_EQ(hwi, nullptr) << c.what;
  }
  // Nothing reached the source: the format is refused before any device is tried.
  EXPECT_EQ(source->OpenAttempts(), 0);

  const WAVEFORMATEX good = TunerFormat();
  HWAVEIN hwi = nullptr;
  // Each of these four calls has one bad argument, and each expects the code that belongs to it: a
  // null pointer, an unknown callback flag or a device number that does not exist.
  EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &good, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInOpen(&hwi, WAVE_MAPPER, nullptr, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInOpen(&hwi, WAVE_MAPPER, &good, 0, 0, 0x10000), MMSYSERR_INVALFLAG);
  EXPECT_EQ(waveInOpen(&hwi, 7, &good, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  // The extra-size field means nothing for PCM.
  WAVEFORMATEX extra = good;
  extra.cbSize = 22;
  ASSERT_EQ(waveInOpen(&hwi, WAVE_MAPPER, &extra, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_NE(hwi, nullptr);
  EXPECT_EQ(waveInClose(hwi), MMSYSERR_NOERROR);
}

TEST(WaveInOpen, TestSourceRefusalsReachTheCallerAndOneDeviceAtATime) {
  auto source = platform::wavein::UseTestSource();
  const WAVEFORMATEX format = TunerFormat();
  HWAVEIN first = nullptr;
  source->RefuseOpen(MMSYSERR_ALLOCATED);
  EXPECT_EQ(waveInOpen(&first, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  EXPECT_EQ(first, nullptr);
  // Passing MMSYSERR_NOERROR lifts the refusal, so the next open can succeed.
  source->RefuseOpen(MMSYSERR_NOERROR);
  ASSERT_EQ(waveInOpen(&first, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  HWAVEIN second = nullptr;
  EXPECT_EQ(waveInOpen(&second, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  // The refused open, the good one and the one made while the device was taken all count. Unlike a
  // bad format, a busy device is found out only by asking the source.
  EXPECT_EQ(source->OpenAttempts(), 3);
  EXPECT_TRUE(source->IsOpen());
  EXPECT_EQ(waveInClose(first), MMSYSERR_NOERROR);
  EXPECT_FALSE(source->IsOpen());
}

TEST_F(WaveIn, OpenNoticeComesFirstWithTheHandleAndInstanceBeforeOpenReturns) {
  // SetUp has only just returned from waveInOpen and nothing here waits, so the notice must have
  // been logged before that call returned, although another thread delivered it.
  const std::vector<Delivery> all = log.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].message, WIM_OPEN);
  EXPECT_EQ(all[0].hwi, hwi);
  EXPECT_EQ(all[0].instance, log.Instance());
  EXPECT_NE(all[0].thread, std::this_thread::get_id());
}

TEST_F(WaveIn, FullBuffersComeBackInQueueOrderDoneAndFromAHostThread) {
  auto slots = NewSlots<3>();
  for (Slot* s : slots) Queue(*s);
  for (Slot* s : slots) EXPECT_EQ(s->header.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
  ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);

  // The pattern repeats until the buffer is full. Changing it before the second completion must
  // leave the first buffer's bytes alone.
  source->Fill({1, 2, 3});
  ASSERT_TRUE(source->CompleteNext());
  source->Fill({200});
  ASSERT_TRUE(source->CompleteNext());
  ASSERT_TRUE(source->CompleteNext());
  EXPECT_FALSE(source->CompleteNext());  // nothing left in the queue
  // The callback runs on another thread, so CompleteNext can return before the log has the entry.
  source->WaitDelivered();

  const std::vector<Delivery> data = log.Data();
  ASSERT_EQ(data.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(data[i].header, &slots[i]->header) << i;
    EXPECT_EQ(data[i].hwi, hwi);
    // WHDR_INQUEUE is gone but WHDR_PREPARED stays, so a returned header can be queued again
    // without another prepare.
    EXPECT_EQ(data[i].flags, WHDR_PREPARED | WHDR_DONE) << i;
    EXPECT_EQ(data[i].bytes, kSlotSize) << i;
    EXPECT_NE(data[i].thread, std::this_thread::get_id());
  }
  // Three values into 16 bytes go five times, which is 15 bytes, and the last byte starts the
  // pattern again with 1.
  const std::vector<std::uint8_t> first = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1};
  EXPECT_EQ(data[0].data, first);
  EXPECT_EQ(data[1].data, std::vector<std::uint8_t>(kSlotSize, 200));
}

TEST_F(WaveIn, OnlyFullBuffersComeBackWhileRecordingAndStopReturnsThePartOne) {
  auto slots = NewSlots<3>();
  for (Slot* s : slots) Queue(*s);

  std::vector<std::uint8_t> stream(40);
  // Each byte equals its position, so the part left in the third slot can be recognised as 32 to
  // 39.
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(source->Write(stream), 0u);  // not recording yet: nothing is taken
  ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);
  // Write returns how many bytes were taken. The three slots hold 48, so all 40 fit.
  EXPECT_EQ(source->Write(stream), 40u);
  source->WaitDelivered();
  ASSERT_EQ(log.Data().size(), 2u);  // 16 + 16 full, 8 bytes still filling

  ASSERT_EQ(waveInStop(hwi), MMSYSERR_NOERROR);
  const std::vector<Delivery> data = log.Data();  // no waiting: Stop delivered it already
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[2].header, &slots[2]->header);
  EXPECT_EQ(data[2].bytes, 8u);
  EXPECT_EQ(data[2].flags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  EXPECT_EQ(data[2].data, std::vector<std::uint8_t>(stream.begin() + 32, stream.end()));
  EXPECT_FALSE(source->IsRecording());
  EXPECT_EQ(source->Write(stream), 0u);

  // A stop with an empty buffer at the head keeps it queued for the next start.
  Slot& more = NewSlot();
  Queue(more);
  ASSERT_EQ(waveInStop(hwi), MMSYSERR_NOERROR);
  EXPECT_EQ(log.Data().size(), 3u);
  // Stop returned the partly filled buffer earlier but leaves this empty one queued. waveInReset
  // differs: it hands back empty buffers too, with a byte count of 0.
  EXPECT_EQ(source->QueuedCount(), 1u);
  ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);
  ASSERT_TRUE(source->CompleteNext());
  source->WaitDelivered();
  ASSERT_EQ(log.Data().size(), 4u);
  EXPECT_EQ(log.Data()[3].header, &more.header);
}

TEST_F(WaveIn, AQueuedHeaderIsNeverQueuedTwice) {
  Slot& a = NewSlot();
  Slot& b = NewSlot();
  Queue(a);
  EXPECT_EQ(waveInAddBuffer(hwi, &a.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  // Flags the program wiped do not fool it: the device knows what it holds.
  a.header.dwFlags = WHDR_PREPARED;
  EXPECT_EQ(waveInAddBuffer(hwi, &a.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveInUnprepareHeader(hwi, &a.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveInPrepareHeader(hwi, &a.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(source->QueuedCount(), 1u);
  // With `b` queued behind it, a second entry for `a` would show up as a third completion below.
  Queue(b);

  ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);
  ASSERT_TRUE(source->CompleteNext());
  ASSERT_TRUE(source->CompleteNext());
  EXPECT_FALSE(source->CompleteNext());
  source->WaitDelivered();
  const std::vector<Delivery> data = log.Data();
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].header, &a.header);
  EXPECT_EQ(data[1].header, &b.header);

  // Once handed back it can go round again.
  EXPECT_EQ(waveInAddBuffer(hwi, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // Queuing again clears WHDR_DONE, and no new prepare was needed.
  EXPECT_EQ(a.header.dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
}

TEST_F(WaveIn, HeadersMustBePreparedAndDescribeABlock) {
  Slot& a = NewSlot();
  EXPECT_EQ(waveInAddBuffer(hwi, &a.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
  EXPECT_EQ(waveInAddBuffer(hwi, nullptr, sizeof(WAVEHDR)), MMSYSERR_INVALPARAM);
  WAVEHDR empty{};  // a slot whose block could not be allocated
  EXPECT_EQ(waveInPrepareHeader(hwi, &empty, sizeof(WAVEHDR)), MMSYSERR_INVALPARAM);
  // The size argument is checked as well: 3 is refused, while 32 on the next line is accepted.
  EXPECT_EQ(waveInPrepareHeader(hwi, &a.header, 3), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveInPrepareHeader(hwi, &a.header, 32), MMSYSERR_NOERROR);  // the handheld's size
  EXPECT_EQ(waveInUnprepareHeader(hwi, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(a.header.dwFlags & WHDR_PREPARED, 0u);
  EXPECT_EQ(waveInAddBuffer(hwi, &a.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
}

TEST_F(WaveIn, ResetHandsBackEveryQueuedBufferInOrderBeforeReturning) {
  auto slots = NewSlots<4>();
  for (Slot* s : slots) Queue(*s);
  ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);
  const std::vector<std::uint8_t> five = {9, 9, 9, 9, 9};
  ASSERT_EQ(source->Write(five), 5u);

  ASSERT_EQ(waveInReset(hwi), MMSYSERR_NOERROR);
  const std::vector<Delivery> data = log.Data();
  ASSERT_EQ(data.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(data[i].header, &slots[i]->header) << i;
    EXPECT_EQ(data[i].flags, WHDR_PREPARED | WHDR_DONE) << i;
    // Only the head buffer received data, so the counts are 5, 0, 0, 0.
    EXPECT_EQ(data[i].bytes, i == 0 ? 5u : 0u) << i;
  }
  EXPECT_FALSE(source->IsRecording());
  EXPECT_EQ(source->QueuedCount(), 0u);
  EXPECT_FALSE(source->CompleteNext());
}

TEST_F(WaveIn, ResetWhileADeliveryIsUnderWayLosesAndRepeatsNothing) {
  // The capture thread resets while the host thread is still in the callback for an
  // earlier buffer; every buffer must still come back exactly once, in order.
  log.SlowDown(std::chrono::microseconds(300));
  auto slots = NewSlots<4>();
  std::vector<WAVEHDR*> expected;
  for (int round = 0; round < 20; ++round) {
    for (Slot* s : slots) {
      // Wiping the flags is allowed here because the reset that ended the round before has taken
      // every header out of the queue.
      s->header.dwFlags = 0;  // as the program does at the start of each run
      Queue(*s);
    }
    ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);
    // Runs through 0, 1, 2 and 3, so reset always finds at least one of the four buffers still
    // queued, with up to three deliveries possibly pending.
    const int filled = round % 4;
    for (int i = 0; i < filled; ++i) ASSERT_TRUE(source->CompleteNext());
    ASSERT_EQ(waveInReset(hwi), MMSYSERR_NOERROR);
    for (Slot* s : slots) expected.push_back(&s->header);
    const std::vector<Delivery> data = log.Data();
    // Checked straight after each reset, without waiting, so a late delivery fails in its own
    // round. After round 2, for example, exactly 12 are due.
    ASSERT_EQ(data.size(), expected.size()) << "round " << round;
  }
  const std::vector<Delivery> data = log.Data();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(data[i].header, expected[i]) << i;
}

TEST_F(WaveIn, HeadersResetToZeroArePreparedAgainInTheNextRun) {
  Slot& a = NewSlot();
  Queue(a);
  ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInReset(hwi), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInClose(hwi), MMSYSERR_NOERROR);
  // Keeps TearDown away from the dead handle if an assertion fails before the device is opened
  // again.
  hwi = nullptr;

  // The next run: no unprepare, the program just clears the flags and prepares again.
  a.header.dwFlags = 0;
  // The second log belongs to the fixture because the device stays open until TearDown, and its
  // callbacks would outlive a log local to this test.
  CallbackLog& second = secondLog;
  const WAVEFORMATEX format = TunerFormat();
  ASSERT_EQ(waveInOpen(&hwi, WAVE_MAPPER, &format, second.Callback(), second.Instance(),
                       CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  ASSERT_EQ(waveInPrepareHeader(hwi, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(a.header.dwFlags, WHDR_PREPARED);
  ASSERT_EQ(waveInAddBuffer(hwi, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);
  ASSERT_TRUE(source->CompleteNext());
  ASSERT_TRUE(second.WaitForData(1));
  EXPECT_EQ(second.Data()[0].header, &a.header);
  EXPECT_EQ(second.Data()[0].bytes, kSlotSize);
}

TEST_F(WaveIn, CloseIsRefusedWhileBuffersAreQueuedThenSaysCloseLastAndTheHandleDies) {
  Slot& a = NewSlot();
  Queue(a);
  EXPECT_EQ(waveInClose(hwi), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveInStart(hwi), MMSYSERR_NOERROR);  // still a working device
  ASSERT_TRUE(source->CompleteNext());            // handed back but maybe not yet delivered
  // The queue is empty by now, so close is accepted even if the callback for `a` has not finished.
  // It delivers that first, then WIM_CLOSE.
  ASSERT_EQ(waveInClose(hwi), MMSYSERR_NOERROR);

  const std::vector<Delivery> all = log.All();  // no waiting: Close delivered all of it
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].message, WIM_OPEN);
  EXPECT_EQ(all[1].message, WIM_DATA);
  EXPECT_EQ(all[2].message, WIM_CLOSE);
  // waveInClose takes the handle by value, so `hwi` still holds the old value for this comparison
  // and for the calls below.
  EXPECT_EQ(all[2].hwi, hwi);
  EXPECT_EQ(all[2].instance, log.Instance());
  EXPECT_FALSE(source->IsOpen());

  Slot& b = NewSlot();
  EXPECT_EQ(waveInPrepareHeader(hwi, &b.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInAddBuffer(hwi, &a.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInUnprepareHeader(hwi, &a.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInStart(hwi), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInStop(hwi), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInReset(hwi), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInClose(hwi), MMSYSERR_INVALHANDLE);
  // None of the refused calls reached the callback: the count is still open, data, close.
  EXPECT_EQ(log.All().size(), 3u);
  hwi = nullptr;
}

TEST(WaveInHandles, NullAndMadeUpHandlesFailWithoutHarm) {
  Slot a(kSlotSize);
  // The casts give both list elements the same type, which the braced list needs.
  for (HWAVEIN h : {static_cast<HWAVEIN>(nullptr), reinterpret_cast<HWAVEIN>(0x12345678)}) {
    EXPECT_EQ(waveInPrepareHeader(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInUnprepareHeader(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInAddBuffer(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInStart(h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInStop(h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInReset(h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInClose(h), MMSYSERR_INVALHANDLE);
  }
  // The prepare calls failed on the handle without marking the header.
  EXPECT_EQ(a.header.dwFlags, 0u);
}

TEST(WaveInTestSource, DroppingItGivesTheChoiceBackToTheVariable) {
  ::setenv(platform::wavein::kAudioVariable, "none", 1);
  const WAVEFORMATEX format = TunerFormat();
  HWAVEIN hwi = nullptr;
  {
    auto source = platform::wavein::UseTestSource();
    // The variable says "none", yet one device is reported: the test source takes precedence for
    // as long as it is held.
    EXPECT_EQ(waveInGetNumDevs(), 1u);
    ASSERT_EQ(waveInOpen(&hwi, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  }
  // The open device keeps its source after the test let go of it.
  Slot a(kSlotSize);
  ASSERT_EQ(waveInPrepareHeader(hwi, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInAddBuffer(hwi, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInReset(hwi), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInClose(hwi), MMSYSERR_NOERROR);

  // With the test source released and the device closed, the variable decides again, so there is
  // no device to count or open.
  EXPECT_EQ(waveInGetNumDevs(), 0u);
  EXPECT_EQ(waveInOpen(&hwi, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NODRIVER);
  ::unsetenv(platform::wavein::kAudioVariable);
}

}  // namespace
