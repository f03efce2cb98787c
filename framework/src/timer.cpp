/*
 * Runs at most one timer at a time: Start() and the destructor stop the current one, and an `id`
 * of 0 means none is running.
 */
#include "framework/timer.h"

#include "platform/windows.h"

Timer::~Timer() { Stop(); }

UINT_PTR Timer::Start(HWND timerWindow, UINT_PTR timerId, UINT milliseconds, TIMERPROC callback) {
  Stop();
  window = timerWindow;
  id = SetTimer(timerWindow, timerId, milliseconds, callback);
  return id;
}

BOOL Timer::Stop() {
  if (id == 0) return TRUE;
  const BOOL result = KillTimer(window, id);
  id = 0;
  return result;
}
