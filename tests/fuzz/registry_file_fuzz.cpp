// The registry's file reader on any file content. A file it accepts must survive being
// written back: what it writes reads again, and writing that gives the same text.
// Inputs may be large (see MAX_LEN): deep key paths and keys with thousands of values are
// the shapes that once cost far more than their size. A short input is also tried
// repeated many times over, so that wide files come up without the fuzzer having to
// grow one byte by byte.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "reg_file_format.h"

using platform::registry::FormatRegFile;
using platform::registry::ParseRegFile;
using platform::registry::ParseResult;

namespace {

void CheckRoundTrip(std::string_view text) {
  constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
  const ParseResult first = ParseRegFile(text, kRoot);
  if (!first.ok) {
    FUZZ_CHECK(first.line >= 1);
    FUZZ_CHECK(!first.problem.empty());
    return;
  }
  const std::string written = FormatRegFile(first.hive, kRoot);
  const ParseResult again = ParseRegFile(written, kRoot);
  if (!again.ok) {
    std::fprintf(stderr, "written file does not read back: line %d: %s\n%s", again.line,
                 again.problem.c_str(), written.c_str());
  }
  FUZZ_CHECK(again.ok);
  FUZZ_CHECK(FormatRegFile(again.hive, kRoot) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip(text);
  constexpr std::size_t kShort = 4096;
  if (size > 0 && size <= kShort) {
    const std::size_t copies = 2 + data[0] % 200;
    std::string repeated;
    repeated.reserve(size * copies);
    for (std::size_t i = 0; i < copies; ++i) repeated += text;
    CheckRoundTrip(repeated);
  }
  return 0;
}
