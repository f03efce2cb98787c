#pragma once
// The classic registry export format, one root per file:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Brightmoor\Tonewise\1.0]
//   "Trigger"=dword:0000001e
//   @="default value"
//   "Raw"=hex:01,02,ff
//
// Strings escape only backslash and double quote. Text holding control characters, and
// types without a form of their own, are written as hex(N): lists (text as UTF-8 with its
// terminator). Long hex lists continue on the next line after ",\". A key is written
// when it has values or no subkeys; its parents follow from its path.
//
// Read: the REGEDIT4 line is optional (only before the first section); blank lines and
// lines starting with ';' are skipped, CR before LF is ignored, a UTF-8 byte order mark
// is skipped. Anything else that does not fit the grammar makes the whole file damaged.
#include <string>
#include <string_view>

#include "hive.h"

namespace platform::registry {

struct ParseResult {
  bool ok = false;
  Hive hive;            // the content when ok
  int line = 0;         // 1-based line of the first fault when not ok
  std::string problem;  // what is wrong there
};

// `rootName` is the root every section must be under (HKEY_CURRENT_USER ...).
ParseResult ParseRegFile(std::string_view text, std::string_view rootName);
std::string FormatRegFile(const Hive& hive, std::string_view rootName);

}  // namespace platform::registry
