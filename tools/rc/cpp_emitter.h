#pragma once
// Writes the compiled resources as a C++ source file: one constant byte array per
// resource, the entry table, and a static initialiser that registers the table as the
// program's resource module.
#include <string>
#include <vector>

#include "resource_set.h"

namespace rc {

std::string EmitCpp(const std::vector<Resource>& resources, const std::string& scriptName);

}  // namespace rc
