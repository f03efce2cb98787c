#pragma once
// A thread that runs three steps (begin, work, end) and can be asked to stop through a
// manual-reset event. Its own handle is the thread's.
#include "capture/kernel_handle.h"
#include "platform/types.h"

class WorkerThread : public KernelHandle {
 public:
  // One step below normal on the scale 0 (time-critical) to 7 (idle).
  static constexpr int kPriority = 4;

  WorkerThread() = default;
  ~WorkerThread() override;

  // Launches a thread that posts `message` to `window` when it ends. A run still going is
  // stopped first (and waited for); false with nothing launched if that wait fails.
  bool Start(HWND window, UINT message);
  // Signals the stop event; does not wait.
  bool RequestStop();
  // Signals the stop event and waits for the thread to end.
  bool Stop();
  // Starts a new run after a stop request; false and nothing done while a run goes on.
  bool Restart();

 protected:
  virtual bool BeginWork();
  virtual DWORD EndWork();
  virtual DWORD DoWork();

  HWND notifyWindow = nullptr;
  UINT endMessage = 0;
  EventHandle stopEvent;

 private:
  static DWORD EntryRoutine(LPVOID parameter);
  bool Launch();
  bool WaitForEnd();
};
