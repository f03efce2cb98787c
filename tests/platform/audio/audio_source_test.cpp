#include "host/audio_source.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::AudioSource;
using Bytes = std::vector<std::uint8_t>;

constexpr double kRate = platform::kWaveRate;
const fs::path kCorpus = fs::path(TONEWISE_TEST_DATA) / "corpus";

// The recorded corpus files, sorted so failures name the same file every run.
std::vector<fs::path> CorpusRecordings() {
  std::vector<fs::path> wavs;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kCorpus, ec))
    if (entry.path().extension() == ".wav") wavs.push_back(entry.path());
  std::sort(wavs.begin(), wavs.end());
  return wavs;
}

// Reads until the source comes up short, in chunks of `chunk`, stopping at `limit`.
Bytes ReadAll(AudioSource& source, std::size_t chunk, std::size_t limit = 1u << 24) {
  Bytes out;
  Bytes buffer(chunk);
  while (out.size() < limit) {
    const std::size_t got = source.Read(buffer.data(), chunk);
    EXPECT_LE(got, chunk);
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < chunk) break;
  }
  return out;
}

double Cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

double Deviation(std::uint8_t sample) { return std::abs(static_cast<double>(sample) - 128.0); }

double PeakDeviation(const Bytes& x, std::size_t begin, std::size_t end) {
  double peak = 0.0;
  for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, Deviation(x[i]));
  return peak;
}

// Magnitude of a Hann-windowed DFT of x[begin, begin+len) at any frequency.
double SpectrumAt(const Bytes& x, std::size_t begin, std::size_t len, double hz) {
  double re = 0.0, im = 0.0;
  const double w = 2.0 * std::numbers::pi * hz / kRate;
  for (std::size_t n = 0; n < len; ++n) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / (len - 1));
    const double v = hann * (static_cast<double>(x[begin + n]) - 128.0);
    re += v * std::cos(w * n);
    im -= v * std::sin(w * n);
  }
  return std::hypot(re, im);
}

// The strongest spectral peak between lo and hi Hz: a grid scan, then golden-section
// refinement. On a clean note this lands within a small fraction of a cent.
double PeakFrequency(const Bytes& x, std::size_t begin, std::size_t len, double lo, double hi) {
  const int steps = 200;
  const double step = (hi - lo) / steps;
  double best = lo, best_mag = -1.0;
  for (int i = 0; i <= steps; ++i) {
    const double hz = lo + step * i;
    const double mag = SpectrumAt(x, begin, len, hz);
    if (mag > best_mag) best_mag = mag, best = hz;
  }
  double a = best - step, b = best + step;
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int i = 0; i < 40; ++i) {
    const double c = b - g * (b - a), d = a + g * (b - a);
    if (SpectrumAt(x, begin, len, c) > SpectrumAt(x, begin, len, d))
      b = d;
    else
      a = c;
  }
  return (a + b) / 2.0;
}

// Pitch from the period, the way a tuner hears a note: the first lag whose normalised
// autocorrelation comes near the best in range, refined by a parabola through its peak.
double AutocorrelationPitch(const Bytes& x, std::size_t begin, std::size_t len, double min_hz,
                            double max_hz) {
  const auto min_lag = static_cast<std::size_t>(kRate / max_hz);
  const auto max_lag = static_cast<std::size_t>(kRate / min_hz) + 1;
  std::vector<double> r(max_lag + 2, 0.0);
  for (std::size_t lag = min_lag - 1; lag <= max_lag + 1; ++lag) {
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (std::size_t n = 0; n + lag < len; ++n) {
      const double a = x[begin + n] - 128.0, b = x[begin + n + lag] - 128.0;
      xy += a * b, xx += a * a, yy += b * b;
    }
    r[lag] = xy / std::sqrt(xx * yy + 1e-9);
  }
  const double best = *std::max_element(r.begin() + min_lag, r.begin() + max_lag + 1);
  std::size_t lag = min_lag;
  while (r[lag] < 0.9 * best) ++lag;
  while (lag < max_lag && r[lag + 1] > r[lag]) ++lag;
  const double shift = 0.5 * (r[lag - 1] - r[lag + 1]) / (r[lag - 1] - 2.0 * r[lag] + r[lag + 1]);
  return kRate / (lag + shift);
}

// A canonical 44-byte WAV header, written field by field so tests can make it lie.
Bytes WavHeader(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                std::uint32_t data_bytes) {
  Bytes h;
  auto text = [&](const char* s) {
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(s[i]));
  };
  auto u16 = [&](std::uint32_t v) {
    for (int i = 0; i < 2; ++i) h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  text("RIFF"), u32(36 + data_bytes), text("WAVE");
  text("fmt "), u32(16), u16(1), u16(channels), u32(rate);
  u32(rate * channels * (bits / 8)), u16(channels * (bits / 8)), u16(bits);
  text("data"), u32(data_bytes);
  return h;
}

// The sample bytes of a WAV file's data chunk, found by walking the chunks.
Bytes WavData(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                                      file[at + 3] << 24);
  };
  for (std::size_t at = 12; at + 8 <= file.size(); at += 8 + ((u32(at + 4) + 1) & ~1u)) {
    if (std::memcmp(&file[at], "data", 4) == 0) {
      const std::size_t size = std::min<std::size_t>(u32(at + 4), file.size() - at - 8);
      return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                   file.begin() + static_cast<std::ptrdiff_t>(at + 8 + size));
    }
  }
  ADD_FAILURE() << path << " has no data chunk";
  return {};
}

class FileSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ =
        fs::temp_directory_path() / ("tw_audio_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    ASSERT_TRUE(fs::create_directories(dir_));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string WriteBytes(const std::string& name, const Bytes& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // A 16-bit WAV of sines, one (frequency, amplitude) per channel.
  std::string WriteSines(const std::string& name, int rate, double seconds,
                         const std::vector<std::pair<double, double>>& channels) {
    const fs::path path = dir_ / name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file) return path.string();
    const auto frames = static_cast<std::size_t>(std::lround(rate * seconds));
    std::vector<double> samples;
    for (std::size_t n = 0; n < frames; ++n)
      for (const auto& [hz, amplitude] : channels)
        samples.push_back(amplitude * std::sin(2.0 * std::numbers::pi * hz * n / rate));
    sf_writef_double(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    return path.string();
  }

  fs::path dir_;
};

TEST(FileSource, CorpusRecordingsPassThroughByteForByte) {
  const std::vector<fs::path> wavs = CorpusRecordings();
  ASSERT_FALSE(wavs.empty()) << "no recordings in " << kCorpus;
  for (const auto& path : wavs) {
    SCOPED_TRACE(path.string());
    std::string error;
    auto source = platform::OpenFileSource(path.string(), error);
    ASSERT_NE(source, nullptr) << error;
    EXPECT_FALSE(source->Endless());
    EXPECT_EQ(source->Describe(), path.string());
    const Bytes expected = WavData(path);
    ASSERT_FALSE(expected.empty());
    // An odd chunk size makes the reads straddle the library's own buffering.
    EXPECT_EQ(ReadAll(*source, 997), expected);
    std::uint8_t more;
    EXPECT_EQ(source->Read(&more, 1), 0u) << "a finished file must stay finished";
  }
}

TEST_F(FileSourceTest, OtherRatesAndLayoutsAreMixedAndResampledToTheWaveRate) {
  struct Case {
    const char* name;
    int rate;
    std::vector<double> levels;  // of a 440 Hz sine, one per channel
  };
  // Stereo channels at different levels: their average (0.4) is distinct from either
  // channel and from their sum, so the output level shows how they were mixed. The slow
  // mono file is upsampled, where one block of input yields more than the converter
  // hands back per call.
  const Case cases[] = {
      {"cd_stereo.wav", 44100, {0.6, 0.2}},
      {"studio_mono.wav", 48000, {0.4}},
      {"slow_mono.wav", 6000, {0.4}},
  };
  const double seconds = 2.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<double, double>> channels;
    for (double level : c.levels) channels.emplace_back(440.0, level);
    const std::string path = WriteSines(c.name, c.rate, seconds, channels);
    std::string error;
    auto source = platform::OpenFileSource(path, error);
    ASSERT_NE(source, nullptr) << error;
    const Bytes out = ReadAll(*source, 4096);
    ASSERT_NEAR(static_cast<double>(out.size()), seconds * kRate, 3.0);

    EXPECT_NEAR(Cents(PeakFrequency(out, 500, 8000, 400.0, 480.0), 440.0), 0.0, 1.0);
    // Sample by sample against the ideal sine, away from the edges: any sample lost or
    // repeated between blocks puts everything after it out of phase.
    for (std::size_t n = 200; n + 200 < out.size(); ++n) {
      const double ideal =
          128.0 + 0.4 * 128.0 * std::sin(2.0 * std::numbers::pi * 440.0 * n / kRate);
      ASSERT_NEAR(out[n], ideal, 2.0) << "sample " << n;
    }

    // Chunk size must not change what comes out of the converter.
    auto again = platform::OpenFileSource(path, error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(ReadAll(*again, 37), out);
  }
}

TEST_F(FileSourceTest, ContentAboveHalfTheWaveRateIsFilteredNotFolded) {
  // Plain decimation would fold 5 kHz down to 3 kHz at full strength.
  const std::string path = WriteSines("high.wav", 44100, 0.5, {{5000.0, 0.5}});
  std::string error;
  auto source = platform::OpenFileSource(path, error);
  ASSERT_NE(source, nullptr) << error;
  const Bytes out = ReadAll(*source, 4096);
  ASSERT_NEAR(static_cast<double>(out.size()), 4000.0, 3.0);
  // The tone switching on and off is itself a click with energy below 4 kHz, so the
  // first and last 20 ms may ring; everything between must be near silence.
  EXPECT_LE(PeakDeviation(out, 160, out.size() - 160), 1.0);
}

TEST(QuantiseSample, RoundsToNearestLevelAndClamps) {
  struct Case {
    double x;
    int expected;
  };
  const Case cases[] = {
      {0.0, 128},          {0.5, 192},       {-0.5, 64},        {-1.0, 0},
      {127.0 / 128, 255},  {1.0, 255},       {7.0, 255},        {-7.0, 0},
      {0.3 / 128, 128},    {0.7 / 128, 129}, {-0.3 / 128, 128}, {-0.7 / 128, 127},
      {std::nan(""), 128}, {-1e300, 0},      {1e300, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::QuantiseSample(c.x), c.expected) << "x = " << c.x;
}

TEST_F(FileSourceTest, UnusableFilesAreRefusedWithTheirPathAndAReason) {
  const Bytes valid = WavHeader(1, 8000, 8, 4);
  struct Case {
    const char* name;
    std::optional<Bytes> contents;  // none: the file is not there
  };
  const Case cases[] = {
      {"missing.wav", std::nullopt},
      {"empty.wav", Bytes{}},
      {"notes.txt", Bytes{'E', ' ', 'A', ' ', 'D', ' ', 'G', ' ', 'B', ' ', 'E', '\n'}},
      {"truncated_header.wav", Bytes(valid.begin(), valid.begin() + 20)},
      {"no_frames.wav", WavHeader(1, 8000, 8, 0)},
      {"zero_rate.wav",
       [] {
         Bytes b = WavHeader(1, 0, 8, 4);
         b.resize(b.size() + 4, 128);
         return b;
       }()},
      {"zero_channels.wav",
       [] {
         Bytes b = WavHeader(0, 8000, 8, 4);
         b.resize(b.size() + 4, 128);
         return b;
       }()},
      {"huge_rate.wav",
       [] {
         Bytes b = WavHeader(1, 4000000000u, 8, 4);
         b.resize(b.size() + 4, 128);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        c.contents ? WriteBytes(c.name, *c.contents) : (dir_ / c.name).string();
    std::string error;
    EXPECT_EQ(platform::OpenFileSource(path, error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_GT(error.size(), path.size() + 5) << "no reason given: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(platform::OpenFileSource(dir_.string(), error), nullptr);
  EXPECT_NE(error.find(dir_.string()), std::string::npos) << error;
}

TEST_F(FileSourceTest, HeaderPromisingMoreThanTheFileHoldsEndsAtTheRealEnd) {
  // Device format, so the bytes come straight through.
  Bytes raw = WavHeader(1, 8000, 8, 1000000);
  for (int i = 0; i < 500; ++i) raw.push_back(static_cast<std::uint8_t>(i * 7));
  std::string error;
  auto source = platform::OpenFileSource(WriteBytes("raw.wav", raw), error);
  ASSERT_NE(source, nullptr) << error;
  EXPECT_EQ(ReadAll(*source, 256), Bytes(raw.begin() + 44, raw.end()));

  // Through the converter: 1000 frames of 16-bit stereo at 16 kHz is 500 at the wave rate.
  Bytes wide = WavHeader(2, 16000, 16, 100000000);
  wide.resize(wide.size() + 4000, 0);
  source = platform::OpenFileSource(WriteBytes("wide.wav", wide), error);
  ASSERT_NE(source, nullptr) << error;
  const Bytes out = ReadAll(*source, 256);
  EXPECT_NEAR(static_cast<double>(out.size()), 500.0, 3.0);
  EXPECT_LE(PeakDeviation(out, 0, out.size()), 1.0);
}

TEST(OpenAudioSource, NamesAreParsedAsUsersWriteThem) {
  const std::vector<fs::path> wavs = CorpusRecordings();
  ASSERT_FALSE(wavs.empty());
  const std::string wav = wavs.front().string();

  struct Case {
    std::string name;
    const char* describe;  // null: must be refused
  };
  const Case cases[] = {
      {"demo", "demo"},
      {"tone:440", "tone 440 Hz"},
      {"tone:82.5", "tone 82.5 Hz"},
      {"tone:1", "tone 1 Hz"},
      {"tone:3999", "tone 3999 Hz"},
      {"file:" + wav, wav.c_str()},
      {wav, wav.c_str()},
      {"tone:0", nullptr},
      {"tone:4000", nullptr},
      {"tone:5000", nullptr},
      {"tone:-440", nullptr},
      {"tone:abc", nullptr},
      {"tone:440Hz", nullptr},
      {"tone:", nullptr},
      {"tone:nan", nullptr},
      {"tone:inf", nullptr},
      {"file:", nullptr},
      {"file:/no/such/file.wav", nullptr},
      {"Demo", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    std::string error;
    auto source = platform::OpenAudioSource(c.name, error);
    if (c.describe) {
      ASSERT_NE(source, nullptr) << error;
      EXPECT_EQ(source->Describe(), c.describe);
    } else {
      EXPECT_EQ(source, nullptr);
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
      // The file's own path is what matters for a file; otherwise the name as given.
      const std::string named = c.name.starts_with("file:/") ? c.name.substr(5) : c.name;
      EXPECT_NE(error.find(named), std::string::npos) << error;
    }
  }
}

TEST(DemoSource, PlaysEachStringSlightlyOutOfTuneAtAGateFriendlyLevel) {
  // Standard tuning and the deviation each demo string is built with.
  struct String {
    double hz;
    double cents;
  };
  const String strings[] = {{82.41, -8},   {110.00, +5}, {146.83, -3},
                            {196.00, +11}, {246.94, -6}, {329.63, +4}};
  const std::size_t note = 20000;  // 2.5 s

  auto demo = platform::MakeDemoSource();
  ASSERT_NE(demo, nullptr);
  EXPECT_TRUE(demo->Endless());
  EXPECT_EQ(demo->Describe(), "demo");
  EXPECT_EQ(demo->CycleLength(), std::size(strings) * note);
  Bytes cycle(demo->CycleLength());
  ASSERT_EQ(demo->Read(cycle.data(), cycle.size()), cycle.size());

  for (std::size_t s = 0; s < std::size(strings); ++s) {
    SCOPED_TRACE("string " + std::to_string(s + 1) + " at " + std::to_string(strings[s].hz) +
                 " Hz");
    const std::size_t start = s * note;
    const double heard = AutocorrelationPitch(cycle, start + 1000, 8000, 60.0, 400.0);
    EXPECT_NEAR(Cents(heard, strings[s].hz), 0.0, 15.0) << heard << " Hz";
    const double target = strings[s].hz * std::pow(2.0, strings[s].cents / 1200.0);
    const double fundamental =
        PeakFrequency(cycle, start + 1000, 12000, target * 0.97, target * 1.03);
    EXPECT_NEAR(Cents(fundamental, target), 0.0, 1.5) << fundamental << " Hz";

    const double pluck = PeakDeviation(cycle, start, start + 800) / 128.0;
    EXPECT_GE(pluck, 0.6);
    EXPECT_LE(pluck, 0.8);
    const double tail = PeakDeviation(cycle, start + note - 2400, start + note - 400) / 128.0;
    EXPECT_LT(tail, pluck) << "a plucked note decays";
    EXPECT_GE(tail, 0.1) << "still well above a level gate at the end of the note";
  }
}

TEST(DemoSource, LoopsForeverAndIsTheSameEveryTime) {
  auto demo = platform::MakeDemoSource();
  const std::size_t cycle = demo->CycleLength();
  ASSERT_GT(cycle, 0u);
  // Chunks that do not divide the cycle, so reads wrap mid-chunk.
  const Bytes first = ReadAll(*demo, 7777, 2 * cycle + 5000);
  ASSERT_GE(first.size(), 2 * cycle + 5000);
  for (std::size_t i = 0; i + cycle < first.size(); ++i)
    ASSERT_EQ(first[i], first[i + cycle]) << "sample " << i;

  auto other = platform::MakeDemoSource();
  Bytes second(first.size());
  ASSERT_EQ(other->Read(second.data(), second.size()), second.size());
  EXPECT_EQ(first, second);
}

TEST(ToneSource, IsAContinuousSineAtTheAskedPitchAndLevel) {
  auto tone = platform::MakeToneSource(440.0);
  ASSERT_NE(tone, nullptr);
  EXPECT_TRUE(tone->Endless());
  Bytes whole(2000);
  ASSERT_EQ(tone->Read(whole.data(), whole.size()), whole.size());

  // 997 samples is not a whole number of cycles, so restarting the phase would show.
  auto split = platform::MakeToneSource(440.0);
  Bytes parts(2000);
  ASSERT_EQ(split->Read(parts.data(), 997), 997u);
  ASSERT_EQ(split->Read(parts.data() + 997, 1003), 1003u);
  EXPECT_EQ(parts, whole);

  EXPECT_NEAR(Cents(PeakFrequency(whole, 0, 2000, 420.0, 460.0), 440.0), 0.0, 0.5);
  EXPECT_NEAR(PeakDeviation(whole, 0, 2000), 0.6 * 128.0, 1.5);

  // Ten minutes on, the tone must still be exactly in phase with an ideal sine.
  const std::size_t later = 10 * 60 * 8000;
  Bytes skip(later - 2000);
  tone->Read(skip.data(), skip.size());
  Bytes now(200);
  tone->Read(now.data(), now.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    const double ideal =
        128.0 + 0.6 * 128.0 * std::sin(2.0 * std::numbers::pi * 440.0 * (later + i) / 8000.0);
    ASSERT_NEAR(now[i], ideal, 1.0) << "sample " << later + i;
  }

  for (double bad : {0.0, 0.5, 4000.0, -440.0, std::nan("")})
    EXPECT_EQ(platform::MakeToneSource(bad), nullptr) << bad;
}

}  // namespace
