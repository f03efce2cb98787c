#pragma once
// Making the run-time library's heap (platform/memory.h) fail, for tests.

namespace platform {

// Test hook: after `successes` more successful allocations on this thread, every further
// Malloc/Realloc on this thread fails until StopFailingAllocations. Negative means never.
void FailAllocationsAfter(int successes);
void StopFailingAllocations();

}  // namespace platform
