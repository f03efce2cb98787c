#pragma once
// The run-time library's heap: malloc, realloc and free with their C contracts
// (a failed Reallocate returns null and keeps the old block). Everything the program
// allocates as a plain block goes through here, so tests can make allocation fail
// (host/memory.h).
#include <cstddef>

namespace platform {

void* Malloc(std::size_t size);
void* Realloc(void* block, std::size_t size);
void Free(void* block);

}  // namespace platform
