#pragma once
// Small helpers shared by the resource tests: raw bytes of a compiled resource, fixture
// files, and a little-endian builder for writing expected bytes by hand.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace resources_test {

inline std::vector<std::uint8_t> ResourceBytes(WORD type, WORD id) {
  HINSTANCE self = GetModuleHandle(nullptr);
  HRSRC found = FindResource(self, MAKEINTRESOURCE(id), MAKEINTRESOURCE(type));
  if (found == nullptr) return {};
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(self, found)));
  return std::vector<std::uint8_t>(data, data + SizeofResource(self, found));
}

inline std::vector<std::uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(TONEWISE_TEST_DATA) + "/rc/" + name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

class Le {
 public:
  Le& W(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  Le& D(std::uint32_t v) {
    return W(static_cast<std::uint16_t>(v)).W(static_cast<std::uint16_t>(v >> 16));
  }
  // UTF-16 units and a terminator.
  Le& S(const std::u16string& text) {
    for (char16_t c : text) W(c);
    return W(0);
  }
  Le& B(std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
    return *this;
  }
  std::vector<std::uint8_t> bytes;
};

}  // namespace resources_test
