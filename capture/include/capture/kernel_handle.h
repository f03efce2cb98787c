#pragma once
// Owners of one kernel handle each (a thread or an event); the destructor releases it.
#include "platform/types.h"

class KernelHandle {
 public:
  KernelHandle() = default;
  virtual ~KernelHandle();
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;

  // The value that means "no handle": 0 for every kind used here.
  virtual HANDLE NullValue() const;

  // Releases the handle; false (handle kept) when the platform refuses.
  bool Close();
  // Close, then take ownership of h.
  void Attach(HANDLE h);

  HANDLE handle = nullptr;
};

class EventHandle : public KernelHandle {};
