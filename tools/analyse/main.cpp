// tonewise-analyse: runs the tuner's own estimator, gates and tracker over a recording,
// the built-in demo or a test tone, and prints one line per quarter second.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/note_arithmetic.h"
#include "host/audio_source.h"
#include "listen.h"
#include "reading_path.h"

namespace {

constexpr int kBadInput = 2;

const char kUsage[] =
    "usage: tonewise-analyse [--csv] [--trigger N] [--seconds S] FILE|demo|tone:HZ\n"
    "       tonewise-analyse --listen [--csv] [--trigger N] [--seconds S]\n";

struct Options {
  bool csv = false;
  bool listen = false;  // from the capture engine on the host's wave input
  int trigger = ReadingPath::kDefaultTrigger;
  double seconds = 0.0;  // 0: the whole file, one demo cycle, two seconds of a tone
  std::string source;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "tonewise-analyse: %s\n", message.c_str());
  return kBadInput;
}

bool ParseInt(const char* text, int low, int high, int& out) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseSeconds(const char* text, double& out) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(v) || v <= 0.0 ||
      v > 24 * 3600.0) {
    return false;
  }
  out = v;
  return true;
}

// Returns an empty string on success, else the complaint.
std::string ParseArguments(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--csv") {
      o.csv = true;
    } else if (a == "--listen") {
      o.listen = true;
    } else if (a == "--trigger" || a == "--seconds") {
      if (i + 1 >= argc) return a + " needs a value";
      const char* v = argv[++i];
      if (a == "--trigger" && !ParseInt(v, 0, 100, o.trigger)) {
        return std::string("--trigger ") + v + ": not a whole number from 0 to 100";
      }
      if (a == "--seconds" && !ParseSeconds(v, o.seconds)) {
        return std::string("--seconds ") + v +
               ": not a number of seconds above 0 and at most 86400 (a day)";
      }
    } else if (a == "--") {
      if (i + 1 < argc && o.source.empty()) o.source = argv[++i];
      if (i + 1 < argc) return "more than one input given";
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else if (o.source.empty()) {
      o.source = a;
    } else {
      return "more than one input given";
    }
  }
  if (o.listen && !o.source.empty()) return "--listen takes no input: set TONEWISE_AUDIO instead";
  if (!o.listen && o.source.empty()) return "no input given";
  return "";
}

std::string Meter(int value) {
  const int filled = (value + 5) / 10;
  return "[" + std::string(filled, '#') + std::string(10 - filled, ' ') + "]";
}

// One line per reading, as CSV or as a table a musician can read.
class LinePrinter {
 public:
  explicit LinePrinter(bool csv) : csv(csv) {}

  void Header(const std::string& what, int trigger) {
    if (csv) {
      std::printf("time_s,frequency_hz,level,meter,accepted,tracked_hz,note,cents\n");
    } else {
      std::printf("%s, trigger %d\n", what.c_str(), trigger);
      std::printf("%6s  %11s  %5s  %-12s  %-4s  %6s  %10s\n", "time s", "heard Hz", "level",
                  "meter", "note", "cents", "shown Hz");
    }
    std::fflush(stdout);
  }

  void Line(double time, const BufferResult& r) {
    std::string note;
    double cents = 0.0;
    if (r.tracked > 0.0) {
      const NoteReading n = ReadNote(r.tracked);
      note = NoteName(n.note);
      cents = n.deviation * 100.0;
    }
    if (csv) {
      std::printf("%.2f,%.4f,%d,%d,%d,%.4f,%s,", time, r.frequency, r.level, r.meter,
                  r.accepted ? 1 : 0, r.tracked, note.c_str());
      if (!note.empty()) std::printf("%.1f", cents);
      std::printf("\n");
    } else {
      char heard[32] = "-";
      if (r.hasReading) std::snprintf(heard, sizeof heard, "%.4f", r.frequency);
      std::printf("%6.2f  %11s  %5d  %-12s  ", time, heard, r.level, Meter(r.meter).c_str());
      if (!note.empty()) {
        std::printf("%-4s  %+6.1f  %10.4f\n", note.c_str(), cents, r.tracked);
      } else if (!r.hasReading) {
        std::printf("--    (no pitch)\n");
      } else if (!r.aboveTrigger) {
        std::printf("--    (below trigger)\n");
      } else if (!r.inBand) {
        std::printf("--    (outside 60 to 600 Hz)\n");
      } else {
        std::printf("--    (settling)\n");
      }
    }
    std::fflush(stdout);
  }

 private:
  bool csv;
};

int AnalyseSource(const Options& options) {
  std::string error;
  std::unique_ptr<platform::AudioSource> source = platform::OpenAudioSource(options.source, error);
  if (!source) return Fail(error);

  // Endless sources play one demo cycle or two seconds of tone unless told otherwise.
  std::size_t limit = 0;
  if (options.seconds > 0.0) {
    limit = static_cast<std::size_t>(options.seconds * platform::kWaveRate);
  } else if (source->Endless()) {
    limit = source->CycleLength() != 0 ? source->CycleLength() : 2 * platform::kWaveRate;
  }

  std::vector<std::uint8_t> sound;
  std::uint8_t block[4096];
  for (;;) {
    std::size_t want = sizeof block;
    if (limit != 0) {
      if (sound.size() >= limit) break;
      want = std::min(want, limit - sound.size());
    }
    const std::size_t got = source->Read(block, want);
    sound.insert(sound.end(), block, block + got);
    if (got < want) break;
  }

  const std::string what = source->Describe();
  if (sound.empty()) return Fail(what + ": no sound in it");
  bool silent = true;
  for (std::uint8_t b : sound) {
    if (b < 127 || b > 129) {
      silent = false;
      break;
    }
  }
  if (silent) return Fail(what + ": silent, nothing to analyse");
  const std::size_t buffers = sound.size() / ReadingPath::kBufferLength;
  if (buffers == 0) return Fail(what + ": shorter than a quarter second, nothing to analyse");

  ReadingPath path(options.trigger);
  if (!path.Start()) return Fail("out of memory");
  LinePrinter printer(options.csv);
  printer.Header(what, options.trigger);
  for (std::size_t b = 0; b < buffers; ++b) {
    const BufferResult r = path.Process(sound.data() + b * ReadingPath::kBufferLength);
    printer.Line(static_cast<double>(b * ReadingPath::kBufferLength) / platform::kWaveRate, r);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const std::string complaint = ParseArguments(argc, argv, options);
  if (!complaint.empty()) {
    std::fprintf(stderr, "tonewise-analyse: %s\n%s", complaint.c_str(), kUsage);
    return kBadInput;
  }
  if (!options.listen) return AnalyseSource(options);

  ListenOptions listen;
  listen.trigger = options.trigger;
  listen.seconds = options.seconds;
  LinePrinter printer(options.csv);
  const char* audio = std::getenv("TONEWISE_AUDIO");
  printer.Header(std::string("listening to ") + (audio != nullptr && *audio ? audio : "default"),
                 options.trigger);
  return Listen(listen, [&printer](double time, const BufferResult& r) { printer.Line(time, r); });
}
