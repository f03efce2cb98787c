// The resource compiler's reader (preprocessor and parser) on any script. The script is
// read from a file, as the compiler reads it, in a private folder that also holds a header
// and a small bitmap and icon for scripts to name.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "cpp_emitter.h"
#include "diagnostics.h"
#include "fuzz_check.h"
#include "parser.h"
#include "res_writer.h"
#include "resource_set.h"
#include "source_files.h"
#include "token_source.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  FUZZ_CHECK(static_cast<bool>(out));
}

void Le16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Le32(std::string& out, unsigned v) {
  Le16(out, v & 0xFFFF);
  Le16(out, v >> 16);
}

// A 40-byte info header for a 32-bit image of `width` x `height` rows.
std::string InfoHeader(unsigned width, unsigned height) {
  std::string out;
  Le32(out, 40);
  Le32(out, width);
  Le32(out, height);
  Le16(out, 1);
  Le16(out, 32);
  out.append(24, '\0');
  return out;
}

// One red pixel as a bitmap file.
std::string TinyBitmap() {
  std::string out = "BM";
  Le32(out, 14 + 40 + 4);
  Le32(out, 0);
  Le32(out, 14 + 40);
  out += InfoHeader(1, 1);
  Le32(out, 0x00FF0000);
  return out;
}

// One 1 x 1 image as an icon file: colour row and mask row after the doubled-height header.
std::string TinyIcon() {
  const std::string image = InfoHeader(1, 2) + std::string(4, '\x7F') + std::string(4, '\0');
  std::string out;
  Le16(out, 0);
  Le16(out, 1);
  Le16(out, 1);
  out += static_cast<char>(1);
  out += static_cast<char>(1);
  out += '\0';
  out += '\0';
  Le16(out, 1);
  Le16(out, 32);
  Le32(out, static_cast<unsigned>(image.size()));
  Le32(out, 6 + 16);
  return out + image;
}

// The folder is made once per process and removed when the process ends normally.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "tw-fuzz-rc-XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
    WriteFile(folder / "names.h",
              "#pragma once\n#define IDD_MAIN 101\n#define IDC_OK 1\n#define IDS_TITLE 51\n");
    WriteFile(folder / "tiny.bmp", TinyBitmap());
    WriteFile(folder / "tiny.ico", TinyIcon());
  }
  ~Workspace() {
    std::error_code error;
    fs::remove_all(folder, error);
  }
  fs::path Script() const { return folder / "script.rc"; }

 private:
  fs::path folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Workspace workspace;
  const fs::path script = workspace.Script();
  WriteFile(script, std::string(reinterpret_cast<const char*>(data), size));

  rc::Diagnostics diagnostics;
  rc::SourceFiles files(script, {});
  rc::ResourceSet resources;
  rc::TokenSource tokens(files, diagnostics);
  rc::Parser parser(tokens, files, diagnostics, resources);
  const bool ok = tokens.Open() && parser.Run();
  // Success and a recorded error go together: neither may happen without the other.
  FUZZ_CHECK(ok == !diagnostics.Failed());
  if (!ok) {
    FUZZ_CHECK(diagnostics.Message().find(": ") != std::string::npos);
    return 0;
  }
  const std::vector<rc::Resource> sorted = resources.Sorted();
  const std::string source = rc::EmitCpp(sorted, script.string());
  FUZZ_CHECK(!source.empty());
  // The .res form: an empty first entry of 32 bytes, then one entry per resource.
  const std::vector<std::uint8_t> res = rc::EncodeResFile(sorted);
  FUZZ_CHECK(res.size() >= 32 * (sorted.size() + 1) && res.size() % 4 == 0);
  return 0;
}
