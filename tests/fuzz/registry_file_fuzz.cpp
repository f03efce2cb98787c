// The registry's file reader on any file content. A file it accepts must survive being
// written back: what it writes reads again, and writing that gives the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "reg_file_format.h"

using platform::registry::FormatRegFile;
using platform::registry::ParseRegFile;
using platform::registry::ParseResult;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParseResult first = ParseRegFile(text, kRoot);
  if (!first.ok) {
    FUZZ_CHECK(first.line >= 1);
    FUZZ_CHECK(!first.problem.empty());
    return 0;
  }
  const std::string written = FormatRegFile(first.hive, kRoot);
  const ParseResult again = ParseRegFile(written, kRoot);
  if (!again.ok) {
    std::fprintf(stderr, "written file does not read back: line %d: %s\n%s", again.line,
                 again.problem.c_str(), written.c_str());
  }
  FUZZ_CHECK(again.ok);
  FUZZ_CHECK(FormatRegFile(again.hive, kRoot) == written);
  return 0;
}
