#pragma once
// Every registry test runs in a private home of its own, with an empty configuration
// folder, for the test's lifetime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "private_home.h"

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.Valid());
    home.Use();
    folder = home.Settings().string();
  }

  std::string UserFile() const { return folder + "/user.reg"; }
  std::string MachineFile() const { return folder + "/machine.reg"; }

  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void WriteText(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories(folder);
    std::ofstream(path, std::ios::binary) << text;
  }

  // The files in the folder whose names start with `prefix`.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix)) names.push_back(name);
    }
    return names;
  }

  static HKEY Create(HKEY root, LPCWSTR path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }

  static LONG SetDword(HKEY key, LPCWSTR name, DWORD value) {
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  }

  static LONG SetText(HKEY key, LPCWSTR name, const std::u16string& text) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  }

  // The value as a number, or nothing when the query fails or it is not a REG_DWORD.
  static std::optional<DWORD> QueryDword(HKEY key, LPCWSTR name) {
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != 4) {
      return std::nullopt;
    }
    return value;
  }

  test_support::PrivateHome home{"tw-registry"};
  std::string folder;
};
