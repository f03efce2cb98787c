/*
 * Set and Reset go through ChangeState; Acquire clears the flag directly, for auto-reset events
 * only.
 */
#include "event.h"

namespace platform::kernel {

void Event::Set() {
  ChangeState([this] { signalled = true; });
}

void Event::Reset() {
  ChangeState([this] { signalled = false; });
}

void Event::Acquire() {
  if (!manualReset) signalled = false;
}

}  // namespace platform::kernel
