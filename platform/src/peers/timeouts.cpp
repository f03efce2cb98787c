/*
 * Holds the process's one set of time-outs and hands out copies under a mutex, so no caller sees a
 * half-changed set.
 */
#include <mutex>

#include "host/peers.h"

namespace platform::peers {
namespace {

std::mutex timeoutsMutex;
Timeouts current;

}  // namespace

void SetTimeouts(const Timeouts& timeouts) {
  std::lock_guard<std::mutex> lock(timeoutsMutex);
  current = timeouts;
}

Timeouts CurrentTimeouts() {
  std::lock_guard<std::mutex> lock(timeoutsMutex);
  return current;
}

}  // namespace platform::peers
