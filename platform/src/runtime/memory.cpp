/*
 * Wraps the C heap with a per-thread countdown that can make allocations fail on purpose; a
 * negative count means no limit. After FailAllocationsAfter(2), two calls go through to the heap
 * and later ones return null.
 */
#include "platform/memory.h"

#include <cstdlib>

#include "host/memory.h"

namespace platform {
namespace {
thread_local int allocationsBeforeFailure = -1;

bool AllocationAllowed() {
  if (allocationsBeforeFailure < 0) return true;
  if (allocationsBeforeFailure == 0) return false;
  --allocationsBeforeFailure;
  return true;
}
}  // namespace

void* Malloc(std::size_t size) {
  if (!AllocationAllowed()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* Realloc(void* block, std::size_t size) {
  if (!AllocationAllowed()) return nullptr;
  // Asking for one byte avoids realloc's special handling of size zero.
  return std::realloc(block, size == 0 ? 1 : size);
}

void Free(void* block) { std::free(block); }

void FailAllocationsAfter(int successes) { allocationsBeforeFailure = successes; }
void StopFailingAllocations() { allocationsBeforeFailure = -1; }

}  // namespace platform
