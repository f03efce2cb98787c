// tonewise-analyse: runs the tuner's own estimator, gates and tracker over a recording,
// the built-in demo or a test tone, and prints one line per quarter second.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/reading_path.h"
#include "host/audio_source.h"
#include "intonation_report.h"
#include "line_printer.h"
#include "listen.h"
#include "sound_stream.h"

namespace {

constexpr int kBadInput = 2;

const char kUsage[] =
    "usage: tonewise-analyse [--csv] [--trigger N] [--seconds S] [--plot CHART] FILE|demo|tone:HZ\n"
    "       tonewise-analyse --listen [--csv] [--trigger N] [--seconds S] [--plot CHART]\n";

struct Options {
  bool csv = false;
  bool listen = false;  // from the capture engine on the host's wave input
  int trigger = reading_path::kDefaultTrigger;
  double seconds = 0.0;  // 0: the whole file, one demo cycle, two seconds of a tone
  std::string source;
  std::string plot;  // the intonation chart's file, .png or .svg
};

int Fail(const std::string& message) {
  std::fflush(stdout);  // the lines before it, if any, come first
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
    } else if (a == "--trigger" || a == "--seconds" || a == "--plot") {
      if (i + 1 >= argc) return a + " needs a value";
      const char* v = argv[++i];
      if (a == "--plot") o.plot = v;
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

int AnalyseSource(const Options& options, IntonationReport& report, std::string& what) {
  std::string error;
  std::unique_ptr<platform::AudioSource> source = platform::OpenAudioSource(options.source, error);
  if (!source) return Fail(error);

  // Endless sources play one demo cycle or two seconds of tone unless told otherwise.
  std::uint64_t limit = 0;
  if (options.seconds > 0.0) {
    limit = static_cast<std::uint64_t>(options.seconds * platform::kWaveRate);
  } else if (source->Endless()) {
    limit = source->CycleLength() != 0 ? source->CycleLength() : 2 * platform::kWaveRate;
  }

  SoundStream stream(options.trigger);
  if (!stream.Start()) return Fail("out of memory");
  what = source->Describe();
  LinePrinter printer(options.csv, what, options.trigger);
  const auto line = [&printer, &report](const QuarterSecond& q) {
    printer.Line(q);
    report.Add(q.shown);
  };

  std::uint8_t block[4096];
  std::uint64_t taken = 0;
  for (;;) {
    std::size_t want = sizeof block;
    if (limit != 0) {
      if (taken >= limit) break;
      want = static_cast<std::size_t>(std::min<std::uint64_t>(want, limit - taken));
    }
    const std::size_t got = source->Read(block, want);
    stream.Feed(block, got, line);
    taken += got;
    if (got < want) break;
  }

  switch (stream.Finish()) {
    case SoundStream::Verdict::kEmpty:
      return Fail(what + ": no sound in it");
    case SoundStream::Verdict::kTooShort:
      return Fail(what + ": shorter than a quarter second, nothing to analyse");
    case SoundStream::Verdict::kSilent:
      return Fail(what + ": silent, nothing to analyse");
    case SoundStream::Verdict::kAnalysed:
      break;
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
  // Lines go out in large writes, except where someone may be watching them arrive.
  static char output[1 << 16];
  const bool watched = options.listen || ::isatty(STDOUT_FILENO) == 1;
  std::setvbuf(stdout, output, watched ? _IOLBF : _IOFBF, sizeof output);

  // A chart that cannot be written is found before anything is analysed.
  IntonationReport report;
  std::string error;
  if (!report.Open(options.plot, !options.csv, error)) return Fail(error);

  int status = 0;
  std::string what;
  if (!options.listen) {
    status = AnalyseSource(options, report, what);
  } else {
    ListenOptions listen;
    listen.trigger = options.trigger;
    listen.seconds = options.seconds;
    const char* audio = std::getenv("TONEWISE_AUDIO");
    what = std::string("listening to ") + (audio != nullptr && *audio ? audio : "default");
    LinePrinter printer(options.csv, what, options.trigger);
    printer.Header();
    status = Listen(listen, [&printer, &report](const QuarterSecond& q) {
      printer.Line(q);
      report.Add(q.shown);
    });
  }
  if (status == 0 && !report.Finish(what, stdout, error)) {
    std::fflush(stdout);
    std::fprintf(stderr, "tonewise-analyse: %s\n", error.c_str());
    return 1;
  }
  return status;
}
