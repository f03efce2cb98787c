// The inputs TONEWISE_AUDIO chooses: the built-in sources paced on the host clock, the
// failures, SDL's capture through its dummy driver, and (only when asked for) a real
// sound server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "callback_log.h"
#include "host/activity.h"
#include "host/audio_source.h"
#include "host/clock.h"
#include "host/wavein.h"
#include "platform/wavein.h"
#include "scoped_variable.h"
#include "test_wave.h"

namespace {

using wavein_test::CallbackLog;
using wavein_test::Delivery;
using wavein_test::Slot;
using wavein_test::TunerFormat;
namespace clk = platform::clock;

constexpr std::size_t kBlock = 2000;  // the tuner's buffer: a quarter second

using test_support::ScopedVariable;

struct ManualTime {
  ManualTime() { clk::UseManualTime(0); }
  ~ManualTime() { clk::UseRealTime(); }
};

// An open device with `count` queued 2000-byte buffers.
class Recording {
 public:
  explicit Recording(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) slots.push_back(std::make_unique<Slot>(kBlock));
  }
  ~Recording() {
    if (hwi == nullptr) return;
    waveInReset(hwi);
    waveInClose(hwi);
  }
  // Opened by a thread counted among the program's for the moment, so that the device's
  // threads are too, and Settle() waits for them.
  MMRESULT Open() {
    const WAVEFORMATEX format = TunerFormat();
    MMRESULT r;
    {
      const platform::activity::Membership opener = platform::activity::JoinCurrentThread();
      r = waveInOpen(&hwi, WAVE_MAPPER, &format, log.Callback(), log.Instance(), CALLBACK_FUNCTION);
    }
    if (r != MMSYSERR_NOERROR) return r;
    for (auto& s : slots) {
      if (waveInPrepareHeader(hwi, &s->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        return MMSYSERR_ERROR;
      if (waveInAddBuffer(hwi, &s->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
  }

  CallbackLog log;
  HWAVEIN hwi = nullptr;
  std::vector<std::unique_ptr<Slot>> slots;
};

std::vector<std::uint8_t> FirstSamples(platform::AudioSource& source, std::size_t count) {
  std::vector<std::uint8_t> out(count);
  out.resize(source.Read(out.data(), count));
  return out;
}

// Until the device's threads are blocked with nothing ready: whatever the host time so far
// makes them do, they have done. For checks that nothing (more) happened; the limit only
// guards against a broken host.
bool Settle() { return platform::activity::WaitUntilQuiet(std::chrono::seconds(30)); }

TEST(WaveInSources, InputsThatCannotOpenFailWithAnErrorCode) {
  struct Case {
    const char* value;
    MMRESULT expected;
  };
  const Case cases[] = {
      {"none", MMSYSERR_NODRIVER},       {"file:/no/such/file.wav", MMSYSERR_NODRIVER},
      {"tone:abc", MMSYSERR_NODRIVER},   {"tone:5000", MMSYSERR_NODRIVER},
      {"microphone", MMSYSERR_NODRIVER}, {"device:", MMSYSERR_BADDEVICEID},
  };
  for (const Case& c : cases) {
    ScopedVariable audio(platform::wavein::kAudioVariable, c.value);
    CallbackLog log;
    const WAVEFORMATEX format = TunerFormat();
    HWAVEIN hwi = reinterpret_cast<HWAVEIN>(1);
    EXPECT_EQ(
        waveInOpen(&hwi, WAVE_MAPPER, &format, log.Callback(), log.Instance(), CALLBACK_FUNCTION),
        c.expected)
        << c.value;
    EXPECT_EQ(hwi, nullptr) << c.value;
    EXPECT_TRUE(log.All().empty()) << c.value << ": a device that never opened says nothing";
  }
  ScopedVariable none(platform::wavein::kAudioVariable, "none");
  EXPECT_EQ(waveInGetNumDevs(), 0u);
}

TEST(WaveInSources, DemoIsRecordedAQuarterSecondPerQuarterSecondOfHostTime) {
  ManualTime manual;
  ScopedVariable audio(platform::wavein::kAudioVariable, "demo");
  Recording rec(3);
  ASSERT_EQ(rec.Open(), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInGetNumDevs(), 1u);

  clk::Advance(1000);  // time before the start does not count
  ASSERT_TRUE(Settle());
  ASSERT_EQ(waveInStart(rec.hwi), MMSYSERR_NOERROR);
  clk::Advance(249);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(rec.log.Data().empty());
  clk::Advance(1);
  ASSERT_TRUE(rec.log.WaitForData(1));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(rec.log.Data().size(), 1u);

  clk::Advance(250);
  ASSERT_TRUE(rec.log.WaitForData(2));
  const std::vector<Delivery> data = rec.log.Data();
  auto demo = platform::MakeDemoSource();
  const std::vector<std::uint8_t> expected = FirstSamples(*demo, 2 * kBlock);
  ASSERT_EQ(data[0].data.size(), kBlock);
  ASSERT_EQ(data[1].data.size(), kBlock);
  EXPECT_TRUE(std::equal(data[0].data.begin(), data[0].data.end(), expected.begin()));
  EXPECT_TRUE(std::equal(data[1].data.begin(), data[1].data.end(), expected.begin() + kBlock));

  // Stopped, the source records nothing however much time passes.
  ASSERT_EQ(waveInStop(rec.hwi), MMSYSERR_NOERROR);
  clk::Advance(5000);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(rec.log.Data().size(), 2u);
}

TEST(WaveInSources, AFileIsRecordedAsItIsThenTheInputGoesQuiet) {
  // A 3000-sample recording in the tuner's own format: a slow ramp, so any sample moved,
  // dropped or repeated shows.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("wavein-file-" + std::to_string(::getpid()) + ".wav");
  std::vector<std::uint8_t> samples(3000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::uint8_t>(28 + (i * 200) / 3000);
  ASSERT_TRUE(test_wave::WriteSamples(path, samples));
  ManualTime manual;
  const std::string value = "file:" + path.string();
  ScopedVariable audio(platform::wavein::kAudioVariable, value.c_str());
  {
    Recording rec(2);
    ASSERT_EQ(rec.Open(), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInStart(rec.hwi), MMSYSERR_NOERROR);
    clk::Advance(500);
    ASSERT_TRUE(rec.log.WaitForData(2));
    const std::vector<Delivery> data = rec.log.Data();
    std::vector<std::uint8_t> recorded = data[0].data;
    recorded.insert(recorded.end(), data[1].data.begin(), data[1].data.end());
    ASSERT_EQ(recorded.size(), 2 * kBlock);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), recorded.begin()));
    EXPECT_EQ(std::vector<std::uint8_t>(recorded.begin() + 3000, recorded.end()),
              std::vector<std::uint8_t>(1000, 128));
  }
  std::filesystem::remove(path);
}

// Frequency from the zero crossings of a block of samples.
double CrossingFrequency(const std::vector<std::uint8_t>& block) {
  int crossings = 0;
  for (std::size_t i = 1; i < block.size(); ++i)
    if ((block[i - 1] < 128) != (block[i] < 128)) ++crossings;
  return crossings / 2.0 / (static_cast<double>(block.size()) / 8000.0);
}

bool PulseTestWanted() {
  const char* wanted = std::getenv("TONEWISE_TEST_PULSE");
  return wanted != nullptr && std::string(wanted) == "1";
}

TEST(WaveInSources, DefaultDeviceRecordsThroughSdl) {
  // SDL's dummy driver records silence at the pace of a real device and needs no sound
  // card. SDL chooses its driver once per process, so this is left out of a run against a
  // real sound server.
  if (PulseTestWanted()) GTEST_SKIP() << "the sound-server test covers SDL in this run";
  ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
  ScopedVariable audio(platform::wavein::kAudioVariable, "default");
  Recording rec(3);
  ASSERT_EQ(rec.Open(), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInStart(rec.hwi), MMSYSERR_NOERROR);
  ASSERT_TRUE(rec.log.WaitForData(2));
  for (const Delivery& d : rec.log.Data()) {
    EXPECT_EQ(d.bytes, kBlock);
    EXPECT_EQ(d.data, std::vector<std::uint8_t>(kBlock, 128));
  }
  EXPECT_EQ(waveInReset(rec.hwi), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInClose(rec.hwi), MMSYSERR_NOERROR);
  rec.hwi = nullptr;
}

TEST(WaveInSources, DefaultDeviceRecordsFromTheSoundServer) {
  // Needs a sound server whose default source carries a tone: with-pulse.sh sets one up.
  if (!PulseTestWanted()) GTEST_SKIP() << "set TONEWISE_TEST_PULSE=1 (see with-pulse.sh)";
  ScopedVariable audio(platform::wavein::kAudioVariable, "default");
  Recording rec(6);
  ASSERT_EQ(rec.Open(), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInStart(rec.hwi), MMSYSERR_NOERROR);
  ASSERT_TRUE(rec.log.WaitForData(4));
  ASSERT_EQ(waveInReset(rec.hwi), MMSYSERR_NOERROR);
  const std::vector<Delivery> data = rec.log.Data();
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(data[i].header, &rec.slots[i]->header);
    EXPECT_EQ(data[i].bytes, kBlock);
  }
  int loudest = 0;
  for (std::size_t i = 0; i < 4; ++i)
    for (std::uint8_t s : data[i].data)
      loudest = std::max(loudest, std::abs(static_cast<int>(s) - 128));
  EXPECT_GT(loudest, 16) << "the recording is silent";
  if (const char* hz = std::getenv("TONEWISE_TEST_PULSE_HZ")) {
    const double expected = std::atof(hz);
    // The last full buffer: by then the tone has certainly begun.
    EXPECT_NEAR(CrossingFrequency(data[3].data), expected, expected * 0.05);
  }
  EXPECT_EQ(waveInClose(rec.hwi), MMSYSERR_NOERROR);
  rec.hwi = nullptr;
}

}  // namespace
