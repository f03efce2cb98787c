// The way tonewise-analyse opens and converts a sound file, on any file content: truncated
// files, headers that lie about rates, channels and lengths. The bytes are put in an
// anonymous in-memory file and opened by its path, as the tool opens the path it is given;
// whatever sound comes out is then taken through the tuner's reading path.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/reading_path.h"
#include "fuzz_check.h"
#include "host/audio_source.h"
#include "sound_stream.h"

namespace {

// One in-memory file for the whole run, rewritten for each input.
class MemoryFile {
 public:
  MemoryFile() : fd(::memfd_create("tw-fuzz-audio", MFD_CLOEXEC)) {
    FUZZ_CHECK(fd >= 0);
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  ~MemoryFile() { ::close(fd); }

  void Fill(const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(::ftruncate(fd, 0) == 0);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      FUZZ_CHECK(n > 0);
      done += static_cast<std::size_t>(n);
    }
  }
  const std::string& Path() const { return path; }

 private:
  int fd;
  std::string path;
};

// A minute of sound is more than any input this small can honestly hold; a header that
// claims more is cut off here rather than fuzzed for hours.
constexpr std::size_t kMostSamples = 60 * platform::kWaveRate;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  file.Fill(data, size);

  std::string error;
  std::unique_ptr<platform::AudioSource> source = platform::OpenFileSource(file.Path(), error);
  if (!source) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(!source->Endless());

  std::vector<std::uint8_t> sound;
  std::uint8_t block[4096];
  while (sound.size() < kMostSamples) {
    const std::size_t want = std::min(sizeof block, kMostSamples - sound.size());
    const std::size_t got = source->Read(block, want);
    FUZZ_CHECK(got <= want);
    sound.insert(sound.end(), block, block + got);
    if (got < want) break;
  }
  // Once a file has ended it stays ended.
  if (sound.size() < kMostSamples) FUZZ_CHECK(source->Read(block, sizeof block) == 0);

  SoundStream stream(reading_path::kDefaultTrigger);
  FUZZ_CHECK(stream.Start());
  // The analysis has a target of its own; a few quarter seconds show the sound reaches it whole.
  const std::size_t fed = std::min<std::size_t>(sound.size(), 4 * QuarterSecondPath::kBufferLength);
  stream.Feed(sound.data(), fed, [](const QuarterSecond& q) {
    FUZZ_CHECK(std::isfinite(q.heardHz) && std::isfinite(q.shown.hz));
    FUZZ_CHECK(q.meter >= 0 && q.meter <= 100);
    FUZZ_CHECK(q.shown.Shown() == !q.shown.name.empty());
  });
  FUZZ_CHECK((stream.Finish() == SoundStream::Verdict::kEmpty) == sound.empty());
  return 0;
}
