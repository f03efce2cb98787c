#pragma once
// A tiny program for the presentation tests: a full-screen top-level window holding one
// button-like child. The child is blue and turns red (and back) with each tap; it has the
// keyboard focus. What the windows see is kept in a log the tests read.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/types.h"

namespace tw_test {

// Where the child lies on the screen (the top-level window covers the whole screen).
constexpr RECT kButtonRect{20, 40, 100, 80};
constexpr std::uint32_t kBlue = 0x0000FF;  // screen pixel 0x00RRGGBB
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Exit code when the command line holds no number.
constexpr int kDefaultExitCode = 3;

struct KeyEntry {
  HWND hwnd;
  WPARAM key;
  bool ctrl;
  bool shift;
};

struct ProgramLog {
  HWND top = nullptr;
  HWND button = nullptr;
  std::u16string commandLine;
  std::vector<KeyEntry> keys;
  std::vector<WPARAM> commands;  // WM_COMMAND's wParam at the top-level window
  std::vector<int> activations;  // low word of WM_ACTIVATE
  int helps = 0;
  int timers = 0;
  int taps = 0;
  int moves = 0;
  POINT lastMove{0, 0};
};

// A copy of the log; Reset empties it (before a program starts).
ProgramLog Log();
void ResetLog();

// The entry: the exit code is the number on the command line, else kDefaultExitCode.
// "timer" anywhere on the command line starts a 100 ms timer on the top-level window;
// "blink" one that turns the button from blue to red and back. The button's text names
// its colour once it has changed ("red", "blue").
int TestWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
// The same program through the narrow entry.
int TestWinMainA(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

}  // namespace tw_test
