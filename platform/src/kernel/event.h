#pragma once
// An event: manual reset (stays signalled until reset) or auto reset (cleared by the one
// wait it satisfies). A signal set while nobody waits is kept.
#include "host/kernel_object.h"

namespace platform::kernel {

class Event final : public Waitable {
 public:
  Event(bool manualReset, bool initiallySignalled)
      : manualReset(manualReset), signalled(initiallySignalled) {}

  void Set();
  void Reset();

 private:
  bool IsSignalled() const override { return signalled; }
  void Acquire() override;

  const bool manualReset;
  bool signalled;  // guarded by the wait lock
};

}  // namespace platform::kernel
