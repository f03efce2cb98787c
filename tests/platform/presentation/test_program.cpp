/*
 * Runs a small program with two windows inside the test process and logs what its window
 * procedures receive. The entry takes exit code and timers from the command line, registers the
 * classes, creates the windows and pumps messages until the quit message. Closing the top-level
 * window destroys it, and its destruction posts the quit with that exit code. The log is shared
 * under one mutex and handed out as a copy; it keeps growing until it is reset.
 */
#include "test_program.h"

#include <string_view>

#include "host/utf.h"
#include "platform/gdi.h"
#include "platform/wide_string_runtime.h"
#include "platform/windows.h"

namespace tw_test {
namespace {

std::mutex logMutex;
ProgramLog theLog;
// The exit code for WM_DESTROY's quit; set by the entry before the window exists.
int exitCode = kDefaultExitCode;

// Runs f with the mutex held, so f must not call Log, ResetLog or Record: the mutex is not
// recursive.
template <class F>
void Record(F f) {
  std::lock_guard<std::mutex> lock(logMutex);
  f(theLog);
}

constexpr const char16_t* kTopClass = u"TwHookTop";
constexpr const char16_t* kButtonClass = u"TwHookButton";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT_PTR kBlinkTimerId = 2;

// The button's colour, and its text naming it, is the tap count's parity: kept in the
// window's user slot.
void Toggle(HWND button) {
  const LONG red = GetWindowLong(button, GWL_USERDATA) ^ 1;
  SetWindowLong(button, GWL_USERDATA, red);
  SetWindowText(button, red != 0 ? u"red" : u"blue");
  InvalidateRect(button, nullptr, FALSE);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // Capture keeps moves and the release coming here even when the pointer has left the button.
      SetCapture(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      Record([&](ProgramLog& l) {
        ++l.moves;
        // The halves are signed: during a capture the pointer may be left of the button, and
        // 0xFFFB has to read as -5.
        l.lastMove = POINT{static_cast<std::int16_t>(LOWORD(lParam)),
                           static_cast<std::int16_t>(HIWORD(lParam))};
      });
      return 0;
    case WM_LBUTTONUP: {
      ReleaseCapture();
      // Logged before the button changes, so whoever sees the new text finds the tap already
      // counted.
      Record([](ProgramLog& l) { ++l.taps; });
      Toggle(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      Record([&](ProgramLog& l) {
        l.keys.push_back(
            KeyEntry{hwnd, wParam, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0});
      });
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased; painting fills the whole client area anyway.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      const bool red = (GetWindowLong(hwnd, GWL_USERDATA) & 1) != 0;
      HBRUSH brush = CreateSolidBrush(red ? RGB(255, 0, 0) : RGB(0, 0, 255));
      FillRect(dc, &client, brush);
      DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT TopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      Record([&](ProgramLog& l) { l.activations.push_back(LOWORD(wParam)); });
      return 0;
    case WM_COMMAND:
      Record([&](ProgramLog& l) { l.commands.push_back(wParam); });
      return 0;
    case WM_HELP:
      Record([](ProgramLog& l) { ++l.helps; });
      return 0;
    case WM_TIMER:
      // Blinking goes through the same toggle as a tap but counts neither as a tap nor as a timer
      // tick.
      if (wParam == kBlinkTimerId) {
        Toggle(GetWindow(hwnd, GW_CHILD));
        return 0;
      }
      Record([](ProgramLog& l) { ++l.timers; });
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(exitCode);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

bool Register(HINSTANCE instance, const char16_t* name, WNDPROC proc, HBRUSH background) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

int ExitCodeFrom(std::u16string_view line) {
  int code = 0;
  bool any = false;
  // Digits are collected and everything else is skipped: "timer 7" gives 7, while "blink" has none
  // and gives the default.
  for (char16_t c : line) {
    if (c >= u'0' && c <= u'9') {
      code = code * 10 + (c - u'0');
      any = true;
    }
  }
  return any ? code : kDefaultExitCode;
}

}  // namespace

ProgramLog Log() {
  std::lock_guard<std::mutex> lock(logMutex);
  return theLog;
}

void ResetLog() {
  std::lock_guard<std::mutex> lock(logMutex);
  theLog = ProgramLog{};
}

int TestWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int show) {
  const std::u16string line(commandLine);
  exitCode = ExitCodeFrom(line);
  Record([&](ProgramLog& l) { l.commandLine = line; });
  if (!Register(instance, kTopClass, TopProc,
                reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))) ||
      !Register(instance, kButtonClass, ButtonProc, nullptr)) {
    return -1;
  }
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  HWND top = CreateWindowEx(0, kTopClass, u"Hook test", 0, 0, 0, w, h, nullptr, nullptr, instance,
                            nullptr);
  // For a child window the menu argument is its control id, here 100, the id that scripts name in
  // "until MS item 100 red".
  HWND button =
      CreateWindowEx(0, kButtonClass, u"", WS_CHILD | WS_VISIBLE, kButtonRect.left, kButtonRect.top,
                     kButtonRect.right - kButtonRect.left, kButtonRect.bottom - kButtonRect.top,
                     top, reinterpret_cast<HMENU>(std::intptr_t{100}), instance, nullptr);
  // Stored before the window is shown, so a test that waits for it to appear finds both handles.
  Record([&](ProgramLog& l) {
    l.top = top;
    l.button = button;
  });
  if (line.find(u"timer") != std::u16string::npos) SetTimer(top, kTimerId, 100, nullptr);
  if (line.find(u"blink") != std::u16string::npos) SetTimer(top, kBlinkTimerId, 100, nullptr);
  ShowWindow(top, show);
  UpdateWindow(top);
  // Key messages go to the focused window, and only the button logs them.
  SetFocus(button);
  MSG msg;
  int result = -1;
  for (;;) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      result = static_cast<int>(msg.wParam);
      break;
    }
    // A negative result is an error, not a message; the loop ends and -1 is returned.
    if (got < 0) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Frees the class names, so the program can register them again when the next test runs it in
  // this process.
  UnregisterClass(kButtonClass, instance);
  UnregisterClass(kTopClass, instance);
  return result;
}

int TestWinMainA(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  std::u16string wide = platform::Utf16FromUtf8(commandLine);
  return TestWinMain(instance, previous, wide.data(), show);
}

}  // namespace tw_test
