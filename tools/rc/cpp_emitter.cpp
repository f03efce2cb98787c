/*
 * Builds the text of a C++ source file in one string. A first pass over the resources writes a
 * numbered byte array for each, a second writes a table that refers to those arrays by the same
 * numbers, and a closing static object registers the table when its constructor runs. Both passes
 * must therefore use the same order.
 */
#include "cpp_emitter.h"

#include <filesystem>

namespace rc {
namespace {

constexpr std::size_t kBytesPerLine = 16;

void AppendHex(std::string& out, std::uint8_t byte) {
  static const char kDigits[] = "0123456789abcdef";
  out += "0x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

}  // namespace

std::string EmitCpp(const std::vector<Resource>& resources, const std::string& scriptName) {
  const std::string name = std::filesystem::path(scriptName).filename().string();
  std::string out;
  out += "// Resources of " + name + ", compiled by tw-rc. Generated: edit the script instead.\n";
  out += "#include <cstddef>\n#include <cstdint>\n\n#include \"host/resources.h\"\n\n";
  out += "namespace {\n\n";
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const Resource& resource = resources[i];
    // Directories are stripped, so the generated text does not change with the folder the script
    // was compiled from.
    const std::string where = std::filesystem::path(resource.where.file).filename().string() + ":" +
                              std::to_string(resource.where.line);
    out +=
        "// " + TypeName(resource.type) + " " + std::to_string(resource.id) + " (" + where + ")\n";
    // 4-byte alignment: templates are read in words and strings are handed out in place.
    out += "alignas(4) constexpr std::uint8_t kData" + std::to_string(i) + "[] = {";
    // An empty resource still needs an array; its entry gives size 0.
    const std::size_t count = resource.bytes.empty() ? 1 : resource.bytes.size();
    for (std::size_t b = 0; b < count; ++b) {
      // Breaks the line before bytes 0, 16, 32 and so on.
      out += b % kBytesPerLine == 0 ? "\n    " : " ";
      AppendHex(out, resource.bytes.empty() ? 0 : resource.bytes[b]);
      out += ",";
    }
    out += "\n};\n\n";
  }
  // C++ allows no zero-length array, so with no resources the table is left out and an empty
  // module is registered.
  std::string registration = "platform::resources::RegisterModule(nullptr, 0);";
  if (!resources.empty()) {
    out += "constexpr platform::resources::Entry kEntries[] = {\n";
    for (std::size_t i = 0; i < resources.size(); ++i) {
      const Resource& resource = resources[i];
      // The size comes from the resource, not from the array, which holds one padding byte when
      // the resource is empty.
      out += "    {" + std::to_string(resource.type) + ", " + std::to_string(resource.id) +
             ", kData" + std::to_string(i) + ", " + std::to_string(resource.bytes.size()) + "},\n";
    }
    out += "};\n\n";
    registration =
        "platform::resources::RegisterModule(kEntries, sizeof kEntries / sizeof kEntries[0]);";
  }
  out += "struct ModuleRegistration {\n";
  out += "  ModuleRegistration() { " + registration + " }\n";
  out += "};\n";
  out += "const ModuleRegistration registration;\n\n";
  out += "}  // namespace\n";
  return out;
}

}  // namespace rc
