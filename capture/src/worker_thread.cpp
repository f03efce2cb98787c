#include "capture/worker_thread.h"

#include "platform/kernel.h"
#include "platform/windows.h"

WorkerThread::~WorkerThread() = default;

bool WorkerThread::Start(HWND window, UINT message) {
  // A run still going is ended first: launching over it would release the handle and the
  // stop event it uses, and leave it recording with nobody able to stop it.
  if (!Stop()) return false;
  notifyWindow = window;
  endMessage = message;
  return Launch();
}

bool WorkerThread::Launch() {
  Close();  // the handle of an old, finished thread
  stopEvent.Attach(CreateEvent(nullptr, TRUE, FALSE, static_cast<LPCWSTR>(nullptr)));
  HANDLE thread =
      CreateThread(nullptr, 0, &WorkerThread::EntryRoutine, this, CREATE_SUSPENDED, nullptr);
  if (thread == nullptr) return false;
  handle = thread;
  SetThreadPriority(thread, kPriority);
  ResumeThread(thread);
  return true;
}

bool WorkerThread::RequestStop() {
  if (stopEvent.handle == nullptr) return false;
  SetEvent(stopEvent.handle);
  return true;
}

bool WorkerThread::Stop() {
  RequestStop();
  return WaitForEnd();
}

bool WorkerThread::WaitForEnd() {
  if (handle == NullValue()) return true;
  if (WaitForSingleObject(handle, INFINITE) == WAIT_FAILED) return false;
  // The thread has ended, so nobody else can be using its handle or its stop event any more:
  // both are released here, on the owner's thread.
  Close();
  handle = NullValue();
  stopEvent.Close();
  return true;
}

bool WorkerThread::Restart() {
  if (handle != NullValue()) {
    if (WaitForSingleObject(stopEvent.handle, 0) != WAIT_OBJECT_0) return false;
    if (!WaitForEnd()) return false;
  }
  return Launch();
}

DWORD WorkerThread::EntryRoutine(LPVOID parameter) {
  auto* self = static_cast<WorkerThread*>(parameter);
  if (self->BeginWork()) self->DoWork();
  return self->EndWork();
}

bool WorkerThread::BeginWork() { return true; }

DWORD WorkerThread::EndWork() {
  if (notifyWindow != nullptr) PostMessage(notifyWindow, endMessage, 0, 0);
  return 0;
}

DWORD WorkerThread::DoWork() {
  // Nothing to do but wait for the stop request; waiting blocks rather than polls, so an
  // idle worker costs no processor time.
  if (stopEvent.handle != nullptr) WaitForSingleObject(stopEvent.handle, INFINITE);
  return 0;
}
