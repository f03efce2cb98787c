#pragma once
// The resources area's host side: how compiled resources become the program's module, and
// the lookups the other areas' loaders share.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/resources.h"
#include "platform/types.h"

namespace platform::resources {

// One compiled resource: its type and integer id and its bytes. Only integer ids and
// types are used by the programs.
struct Entry {
  WORD type;
  WORD id;
  const std::uint8_t* data;
  std::size_t size;
};

// Called by the code the resource compiler generates (from a static initialiser): makes
// `entries` the resources of this program's module. The array must live for the whole
// run; a later call replaces the earlier module, and handles found in it stop working.
void RegisterModule(const Entry* entries, std::size_t count);

// The module's resource of that type and id, or null.
const Entry* Find(WORD type, WORD id);

// True for the instance handles the loaders accept: null and GetModuleHandle(nullptr).
// Other areas' loaders (bitmaps, icons, accelerators) use it to refuse foreign handles.
bool IsProgramInstance(HINSTANCE instance);

// String `id` of the string table, straight from the read-only resource data (not
// terminated), or an empty view when there is no such string. A string stored empty
// counts as missing, as in the handheld's string blocks.
std::u16string_view FindString(UINT id);

}  // namespace platform::resources
