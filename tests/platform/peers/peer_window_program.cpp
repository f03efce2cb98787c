// A program with one top-level window of class "TwMainWnd" (and a second window that
// starts out active), reachable from other programs. It reports on stdout, one line each:
//   ready PATH              listening on PATH, window shown
//   command WPARAM LPARAM   a WM_COMMAND reached the window (printed when handled)
//   activate STATE          WM_ACTIVATE's low word
//   foreground              the desktop was asked to bring the program to the front
//   help / close            WM_HELP / WM_CLOSE
// Command 1003 takes 800 ms of handling; command 1005 sends WM_COMMAND 77 to the window
// of class "TwCallerWnd" (in whichever program has it) and returns that result; every
// other command returns 5000 + its id.
//
// usage: peer_window_program TITLE [direct|host] [still-working-ms] [request-timeout-ms]
//   direct  starts the listening socket itself and runs its own message loop
//   host    runs as a program of the host (RunProgram, which starts the socket)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/clock.h"
#include "host/peers.h"
#include "host/run_program.h"
#include "host/utf.h"
#include "host/windows.h"
#include "platform/wide_string_runtime.h"
#include "platform/windows.h"

namespace {

std::u16string title;
std::string socketPath;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == 1003) platform::clock::SleepFor(800);
      if (LOWORD(wParam) == 1005) {
        const LRESULT answer = SendMessage(FindWindow(u"TwCallerWnd", nullptr), WM_COMMAND, 77, 0);
        Say("command " + std::to_string(wParam) + " " + std::to_string(lParam));
        return answer;
      }
      Say("command " + std::to_string(wParam) + " " + std::to_string(lParam));
      return 5000 + LOWORD(wParam);
    case WM_ACTIVATE:
      Say("activate " + std::to_string(LOWORD(wParam)));
      return 0;
    case WM_HELP:
      Say("help");
      return 0;
    case WM_CLOSE:
      Say("close");
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int RunWindows() {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = u"TwMainWnd";
  if (RegisterClass(&wc) == 0) return 3;
  WNDCLASS other{};
  other.lpfnWndProc = DefWindowProc;
  other.lpszClassName = u"TwOtherWnd";
  RegisterClass(&other);
  HWND main = CreateWindowEx(0, u"TwMainWnd", title.c_str(), 0, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
  HWND second = CreateWindowEx(0, u"TwOtherWnd", u"other", 0, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  if (main == nullptr || second == nullptr) return 4;
  ShowWindow(main, SW_SHOW);
  ShowWindow(second, SW_SHOW);
  // The main window starts in the background, so bringing it forward is seen.
  SetActiveWindow(second);
  platform::windows::SetForegroundRequestHook([](HWND) { Say("foreground"); });
  Say("ready " + socketPath);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

int HostedMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  socketPath = "(host)";
  return RunWindows();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  title = platform::Utf16FromUtf8(argv[1]);
  const std::string mode = argc > 2 ? argv[2] : "direct";
  platform::peers::Timeouts timeouts;
  if (argc > 3) timeouts.stillWorking = std::atoi(argv[3]);
  if (argc > 4) timeouts.request = std::atoi(argv[4]);
  platform::peers::SetTimeouts(timeouts);
  if (mode == "host") {
    char* hostArgv[] = {argv[0], nullptr};
    return platform::RunProgram(1, hostArgv, HostedMain);
  }
  std::string reason;
  auto endpoint = platform::peers::StartEndpoint(&reason);
  if (!endpoint) {
    Say("no endpoint: " + reason);
    return 5;
  }
  socketPath = endpoint->Path();
  return RunWindows();
}
