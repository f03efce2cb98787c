/*
 * Resets the handle to null after a successful release, so a repeated close does nothing.
 */
#include "capture/kernel_handle.h"

#include "platform/kernel.h"

// In a destructor NullValue resolves to this class's version, never an override.
KernelHandle::~KernelHandle() { Close(); }

HANDLE KernelHandle::NullValue() const { return nullptr; }

bool KernelHandle::Close() {
  if (handle == NullValue()) return true;
  if (!CloseHandle(handle)) return false;
  handle = NullValue();
  return true;
}

void KernelHandle::Attach(HANDLE h) {
  Close();
  handle = h;
}
