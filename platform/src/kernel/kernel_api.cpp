// The handle-based kernel calls: each finds its object in the kernel table and hands the
// work to it, turning a missing object into the call's failure result and error code.
#include <thread>
#include <vector>

#include "event.h"
#include "host/clock.h"
#include "kernel_thread.h"
#include "platform/kernel.h"

using platform::kernel::Event;
using platform::kernel::KernelThread;
using platform::kernel::Waitable;

namespace {

// Kept per thread, so a failure on one thread cannot overwrite the code another is about to read.
// Apart from SetLastError itself, the calls below write it only when they fail, so it says nothing
// about a call that succeeded.
thread_local DWORD lastError = ERROR_SUCCESS;

// Returns an owning pointer, so the object outlives the caller's use of it even if another thread
// closes the handle in between. When it returns null the error code is already set, and the caller
// only has to return its own failure value.
template <class Object>
std::shared_ptr<Object> Lookup(HANDLE handle) {
  auto object = platform::kernel::FindHandleAs<Object>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// INFINITE needs its own case because WaitForAny drops the deadline only for a negative timeout. A
// timeout of 0 passes through as 0, which makes WaitForAny check once without blocking.
platform::clock::Millis TimeoutFor(DWORD milliseconds) {
  return milliseconds == INFINITE ? -1 : static_cast<platform::clock::Millis>(milliseconds);
}

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR) {
  return platform::kernel::AddHandle(
      std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  auto object = Lookup<Event>(event);
  if (!object) return FALSE;
  object->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = Lookup<Event>(event);
  if (!object) return FALSE;
  object->Reset();
  return TRUE;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE entry, LPVOID parameter,
                    DWORD flags, DWORD* threadId) {
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = KernelThread::Create(entry, parameter, (flags & CREATE_SUSPENDED) != 0);
  // The entry routine was checked above, so null here can only mean that the host could not start
  // a thread.
  if (!thread) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Must come before the move below, which empties `thread`. Unless it was created suspended, the
  // new thread may already be running before its identifier is stored here.
  if (threadId != nullptr) *threadId = thread->Id();
  return platform::kernel::AddHandle(std::move(thread));
}

DWORD ResumeThread(HANDLE thread) {
  auto object = Lookup<KernelThread>(thread);
  // The failure value cannot be mistaken for a count: a thread starts with 0 or 1 and Resume only
  // lowers it. A result of 1 means this call released the thread, 0 that it was not suspended.
  return object ? object->Resume() : 0xFFFFFFFF;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto object = Lookup<KernelThread>(thread);
  if (!object) return FALSE;
  if (!object->SetPriority(priority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  auto object = Lookup<KernelThread>(thread);
  return object ? object->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

// Until the entry routine has returned, the code delivered is 259. A routine that itself returns
// 259 looks the same, so only a wait on the handle tells the two apart.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  auto object = Lookup<KernelThread>(thread);
  if (!object) return FALSE;
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

DWORD GetCurrentThreadId() { return platform::kernel::CurrentThreadId(); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr || waitAll != FALSE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // The shared pointers keep every object alive for the whole wait, even if another
  // thread closes its handle meanwhile.
  std::vector<std::shared_ptr<platform::kernel::KernelObject>> objects;
  std::vector<Waitable*> waitables;
  objects.reserve(count);
  waitables.reserve(count);
  // Every handle is resolved before the wait begins, so one bad handle fails the call without any
  // event having been consumed. An object that cannot be waited on is reported like a missing one.
  for (DWORD i = 0; i < count; ++i) {
    auto object = platform::kernel::FindHandle(handles[i]);
    Waitable* waitable = object ? object->AsWaitable() : nullptr;
    if (waitable == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    waitables.push_back(waitable);
    objects.push_back(std::move(object));
  }
  const int index = platform::kernel::WaitForAny(waitables, TimeoutFor(milliseconds));
  // The index is the position in `handles`, since both vectors were filled in that order. If
  // entries 1 and 3 are signalled, the lower one wins and the result is WAIT_OBJECT_0 + 1.
  return index < 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0 + static_cast<DWORD>(index);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

BOOL CloseHandle(HANDLE handle) {
  if (!platform::kernel::CloseKernelHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();  // gives up the rest of the time slice, as on the handheld
    return;
  }
  // INFINITE sleeps about 49 days, which is as good as for ever here.
  platform::clock::SleepFor(milliseconds);
}

// The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days. Unsigned
// subtraction of two readings still gives the right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(platform::clock::Now()); }
