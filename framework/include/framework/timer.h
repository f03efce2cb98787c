#pragma once
// Owner of one window timer: the window it belongs to and the identifier the system gave
// back (0 while stopped). Destroying a running Timer stops it.
#include "platform/types.h"

class Timer {
 public:
  Timer() = default;
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Starts a timer of `window` with the system (a null callback sends WM_TIMER to the
  // window) and returns the system's result, the identifier or 0. A timer this object
  // was already running is stopped first, so it never leaves one behind.
  UINT_PTR Start(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback);
  // Stops the timer: the system's result, or TRUE without any call when it is not running.
  BOOL Stop();

  bool IsRunning() const { return id != 0; }
  HWND Window() const { return window; }
  UINT_PTR Id() const { return id; }

 private:
  HWND window = nullptr;
  UINT_PTR id = 0;
};
