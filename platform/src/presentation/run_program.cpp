// The host's main: the program on its own thread, the screen on this one.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "close_requests.h"
#include "entry.h"
#include "host/kernel.h"
#include "host/peers.h"
#include "host/run_program.h"
#include "host/shell.h"
#include "host_settings.h"
#include "presenter.h"
#include "program_driver.h"
#include "program_thread.h"
#include "screen_watch.h"
#include "script.h"
#include "script_runner.h"
#include "signal_watch.h"

namespace platform {
namespace {

using namespace platform::host;

// The desktop launcher (the narrow entry) owns no window: it only shows message boxes,
// which make their own. It gets neither the handheld screen nor a socket for others.
int Run(int argc, char** argv, std::function<int()> entry, bool ownsWindows) {
  SetCommandLineArguments(argc, argv);
  // Signals are ours to turn into close requests, in both modes; the video library must
  // not make them into a quit event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#endif

  const HostSettings settings = ReadHostSettingsFromEnvironment();
  for (const std::string& w : settings.warnings) std::fprintf(stderr, "tonewise: %s\n", w.c_str());

  // The whole script is read before the program starts, so a bad line is reported at once
  // and nothing of it runs.
  Script script;
  if (!settings.scriptPath.empty()) {
    script = LoadScript(settings.scriptPath);
    if (!script.error.empty()) std::fprintf(stderr, "%s\n", script.error.c_str());
  }

  std::unique_ptr<Presenter> presenter;
  if (ownsWindows && settings.mode == ScreenMode::Window)
    presenter = Presenter::Open(settings.zoom);

  SignalWatch signals([](int) { ProcessCloseRequests().Request(); });

  // ---- Shell: starts with the program's first top-level window. ----
  platform::shell::Install();

  // ---- Other programs of this user reach our top-level windows through this socket. ----
  std::string peersReason;
  std::unique_ptr<platform::peers::Endpoint> peers;
  if (ownsWindows) peers = platform::peers::StartEndpoint(&peersReason);
  if (ownsWindows && !peers) {
    std::fprintf(stderr, "tonewise: other programs cannot reach this one: %s\n",
                 peersReason.c_str());
  }

  ProgramThread program;
  std::unique_ptr<ScreenWatch> watch = std::make_unique<ScreenWatch>([&presenter] {
    if (presenter) presenter->ScreenChanged();
  });
  program.Start(std::move(entry), [&presenter] {
    if (presenter) presenter->Wake();
  });

  std::thread runner;
  if (!script.commands.empty()) {
    runner = std::thread([&] {
      ProgramDriver driver(program);
      RunScript(script, settings.scriptPath, driver, program, stderr);
    });
  }

  if (presenter) presenter->Run(program);
  const int result = program.Join();
  peers.reset();
  if (runner.joinable()) runner.join();
  watch.reset();
  presenter.reset();
  return result;
}

}  // namespace

int RunProgram(int argc, char** argv, WideWinMain winMain) {
  return Run(argc, argv, EntryCall(winMain), true);
}

int RunProgram(int argc, char** argv, NarrowWinMain winMain) {
  return Run(argc, argv, EntryCall(winMain), false);
}

}  // namespace platform
