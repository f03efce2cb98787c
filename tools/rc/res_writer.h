#pragma once
// Writes the compiled resources as a .res file, the container other resource tools read
// and write: an empty first entry, then one entry per resource (header with type, name,
// memory flags and language, then the data), each on a 4-byte boundary.
//
// The script's LANGUAGE statements and memory options are not kept (the program loads
// resources by type and number alone), so every entry is written language neutral with
// the flags of a moveable, pure resource.
#include <cstdint>
#include <vector>

#include "resource_set.h"

namespace rc {

std::vector<std::uint8_t> EncodeResFile(const std::vector<Resource>& resources);

}  // namespace rc
