// Sound files through libsndfile, converted on the fly to the device format. The file is
// streamed block by block so a long recording costs no more memory than a short one.
#include <fcntl.h>
#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "host/audio_source.h"

namespace platform {
namespace {

// Rates outside this range are taken as a broken header rather than a recording; the
// conversion ratio they imply also stays well inside what libsamplerate accepts.
constexpr int kMinFileRate = 1000;
constexpr int kMaxFileRate = 1000000;
// libsndfile refuses more channels than this itself; checked again so the block buffer
// below can never be sized from a header that slipped through.
constexpr int kMaxFileChannels = 1024;

// Interleaved floats read per block, whatever the channel count.
constexpr std::size_t kBlockSamples = 16384;
// Output frames per conversion call; at most eight times the input block when upsampling
// from the slowest accepted rate, and the converter simply stops when this is full.
constexpr std::size_t kConvertFrames = 8192;

// libsndfile's messages sometimes span lines or end with a full stop; ours are one line.
std::string OneLine(const char* text) {
  std::string out;
  bool space = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (std::isspace(static_cast<unsigned char>(*p))) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += *p;
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
  return out.empty() ? "unknown error" : out;
}

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

struct ConverterDeleter {
  void operator()(SRC_STATE* state) const { src_delete(state); }
};
using ConverterPtr = std::unique_ptr<SRC_STATE, ConverterDeleter>;

// A file already in the device format: its bytes are handed on untouched, so a recording
// made by the tuner itself plays back exactly as it was captured.
class RawFileSource final : public AudioSource {
 public:
  RawFileSource(std::string path, SndfilePtr file) : path(std::move(path)), file(std::move(file)) {}

  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    std::size_t done = 0;
    while (!ended && done < count) {
      const sf_count_t got =
          sf_read_raw(file.get(), out + done, static_cast<sf_count_t>(count - done));
      if (got <= 0) {
        ended = true;
        break;
      }
      done += static_cast<std::size_t>(got);
    }
    return done;
  }
  bool Endless() const override { return false; }
  std::string Describe() const override { return path; }

 private:
  std::string path;
  SndfilePtr file;
  bool ended = false;
};

// Any other file: decoded to float, averaged to mono, resampled to the wave rate with a
// band-limited sinc converter (its low-pass keeps content above 4 kHz from folding down
// into the tuner's range), then quantised.
class ConvertingFileSource final : public AudioSource {
 public:
  ConvertingFileSource(std::string path, SndfilePtr file, ConverterPtr converter, int channelCount,
                       int rate)
      : path(std::move(path)),
        file(std::move(file)),
        converter(std::move(converter)),
        channels(static_cast<std::size_t>(channelCount)),
        ratio(static_cast<double>(kWaveRate) / rate),
        blockFrames(std::max<std::size_t>(1, kBlockSamples / channels)),
        interleaved(blockFrames * channels),
        mono(blockFrames),
        converted(kConvertFrames) {
    pending.reserve(kConvertFrames);
  }

  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      if (pendingPos == pending.size() && !Refill()) break;
      const std::size_t n = std::min(count - done, pending.size() - pendingPos);
      std::copy_n(pending.begin() + static_cast<std::ptrdiff_t>(pendingPos), n, out + done);
      pendingPos += n;
      done += n;
    }
    return done;
  }
  bool Endless() const override { return false; }
  std::string Describe() const override { return path; }

 private:
  // Runs the converter once, leaving its output in pending. False once everything the
  // file held has come out of the converter.
  bool Refill() {
    pending.clear();
    pendingPos = 0;
    while (!drained && pending.empty()) {
      if (monoPos == monoLen && !inputEnded) ReadBlock();
      SRC_DATA data{};
      data.data_in = mono.data() + monoPos;
      data.input_frames = static_cast<long>(monoLen - monoPos);
      data.data_out = converted.data();
      data.output_frames = static_cast<long>(converted.size());
      data.end_of_input = inputEnded ? 1 : 0;
      data.src_ratio = ratio;
      if (src_process(converter.get(), &data) != 0) {
        // The converter only fails on misuse; ending the stream beats looping on it.
        drained = true;
        break;
      }
      monoPos += static_cast<std::size_t>(data.input_frames_used);
      for (long i = 0; i < data.output_frames_gen; ++i)
        pending.push_back(QuantiseSample(converted[i]));
      // With the input ended, a call that yields nothing means the filter tail is out.
      if (inputEnded && data.output_frames_gen == 0 && monoPos == monoLen) drained = true;
    }
    return !pending.empty();
  }

  // A short or failed read (a truncated file, a header promising more than is there) is
  // simply the end of the sound.
  void ReadBlock() {
    monoPos = 0;
    monoLen = 0;
    const sf_count_t got =
        sf_readf_float(file.get(), interleaved.data(), static_cast<sf_count_t>(blockFrames));
    if (got <= 0) {
      inputEnded = true;
      return;
    }
    monoLen = static_cast<std::size_t>(got);
    for (std::size_t f = 0; f < monoLen; ++f) {
      const float* frame = interleaved.data() + f * channels;
      double sum = 0.0;
      for (std::size_t c = 0; c < channels; ++c) sum += frame[c];
      mono[f] = static_cast<float>(sum / static_cast<double>(channels));
    }
  }

  std::string path;
  SndfilePtr file;
  ConverterPtr converter;
  std::size_t channels;
  double ratio;
  std::size_t blockFrames;
  std::vector<float> interleaved;
  std::vector<float> mono;
  std::size_t monoPos = 0;
  std::size_t monoLen = 0;
  std::vector<float> converted;
  std::vector<std::uint8_t> pending;
  std::size_t pendingPos = 0;
  bool inputEnded = false;
  bool drained = false;
};

}  // namespace

std::unique_ptr<AudioSource> OpenFileSource(const std::string& path, std::string& error) {
  // Checked first because libsndfile's own wording for these ("System error") hides the
  // cause. The file is opened without blocking and handed to libsndfile only when it is a
  // regular file: a named pipe or a device in its place would stall the reader.
  if (path.empty()) {
    error = path + ": no such file";
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int cause = errno;
    error = path + (cause == ENOENT ? std::string(": no such file")
                                    : ": cannot open (" + std::string(std::strerror(cause)) + ")");
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) st.st_mode = 0;
  if (!S_ISREG(st.st_mode)) {
    error = path + (S_ISDIR(st.st_mode)    ? ": is a directory, not a sound file"
                    : S_ISFIFO(st.st_mode) ? ": is a named pipe, not a sound file"
                                           : ": is not a regular file, not a sound file");
    ::close(fd);
    return nullptr;
  }
  if (st.st_size == 0) {
    error = path + ": is empty";
    ::close(fd);
    return nullptr;
  }

  SF_INFO info{};
  SndfilePtr file(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));  // closes fd, also on failure
  if (!file) {
    error = path + ": cannot read as sound (" + OneLine(sf_strerror(nullptr)) + ")";
    return nullptr;
  }
  if (info.channels < 1 || info.channels > kMaxFileChannels) {
    error = path + ": header claims " + std::to_string(info.channels) + " channels";
    return nullptr;
  }
  if (info.samplerate < kMinFileRate || info.samplerate > kMaxFileRate) {
    error = path + ": header claims a sample rate of " + std::to_string(info.samplerate) +
            " Hz (accepted " + std::to_string(kMinFileRate) + " to " +
            std::to_string(kMaxFileRate) + ")";
    return nullptr;
  }
  if (info.frames <= 0) {
    error = path + ": contains no audio frames";
    return nullptr;
  }

  if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 && info.samplerate == kWaveRate &&
      info.channels == 1) {
    return std::make_unique<RawFileSource>(path, std::move(file));
  }

  int src_error = 0;
  ConverterPtr converter(src_new(SRC_SINC_MEDIUM_QUALITY, 1, &src_error));
  if (!converter) {
    error = path + ": cannot start the sample-rate converter (" + OneLine(src_strerror(src_error)) +
            ")";
    return nullptr;
  }
  return std::make_unique<ConvertingFileSource>(path, std::move(file), std::move(converter),
                                                info.channels, info.samplerate);
}

}  // namespace platform
