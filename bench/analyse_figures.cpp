// Figures of tonewise-analyse over long inputs: its peak resident memory for 100 and for
// 20,000 seconds of a tone (it streams, so the two must lie within 2 MB of each other and
// under 16 MB), and its processor time per hour of audio. Each run is the real binary with
// its output thrown away, measured by its own accounting.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace {

constexpr double kShortSeconds = 100.0;
constexpr double kLongSeconds = 20000.0;
constexpr long kMostSpreadKb = 2 * 1024;
constexpr long kMostPeakKb = 16 * 1024;

struct Run {
  bool ok = false;
  long peakKb = 0;
  double cpuSeconds = 0.0;
};

Run Analyse(double seconds) {
  Run run;
  const std::string length = std::to_string(static_cast<long>(seconds));
  char* argv[] = {const_cast<char*>(TONEWISE_ANALYSE), const_cast<char*>("--csv"),
                  const_cast<char*>("--seconds"),      const_cast<char*>(length.c_str()),
                  const_cast<char*>("tone:440"),       nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, TONEWISE_ANALYSE, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakKb = usage.ru_maxrss;
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return run;
}

}  // namespace

int main() {
  const Run shortRun = Analyse(kShortSeconds);
  const Run longRun = Analyse(kLongSeconds);
  if (!shortRun.ok || !longRun.ok) {
    std::printf("tonewise-analyse did not run cleanly\n");
    return 1;
  }
  const long spread = longRun.peakKb - shortRun.peakKb;
  std::printf("tonewise-analyse --csv tone:440, peak resident memory:\n");
  std::printf("  %6.0f s: %.1f MB\n", kShortSeconds, shortRun.peakKb / 1024.0);
  std::printf("  %6.0f s: %.1f MB (%+.2f MB; aim: within %.0f MB, under %.0f MB)\n", kLongSeconds,
              longRun.peakKb / 1024.0, spread / 1024.0, kMostSpreadKb / 1024.0,
              kMostPeakKb / 1024.0);
  std::printf("  processor time %.2f s per hour of audio (%.1f s for %.0f s)\n",
              longRun.cpuSeconds * 3600.0 / kLongSeconds, longRun.cpuSeconds, kLongSeconds);
  const bool met = spread <= kMostSpreadKb && longRun.peakKb <= kMostPeakKb;
  if (!met) std::printf("  MISSED the memory aim\n");
  return met ? 0 : 1;
}
