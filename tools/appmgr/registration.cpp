/*
 * Records a program's path in the registry by opening or creating the key and then setting its
 * default value; the first call that fails supplies the code that is turned into the error text.
 */
#include "registration.h"

#include "platform/kernel.h"
#include "platform/registry.h"

namespace appmgr {
namespace {

std::string SystemText(LONG code) {
  char text[256] = {};
  if (FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(code), 0x400, text,
                    sizeof text, nullptr) == 0) {
    return "error " + std::to_string(code);
  }
  return text;
}

// Closes the key it owns.
class OpenKey {
 public:
  ~OpenKey() {
    if (key != nullptr) RegCloseKey(key);
  }
  // Stays null when the key could not be opened, and the destructor then closes nothing.
  HKEY key = nullptr;
};

}  // namespace

const char* const kManagerKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

bool RegisterManager(const std::string& path, std::string& error) {
  OpenKey opened;
  LONG result = RegCreateKeyEx(HKEY_LOCAL_MACHINE, kManagerKey, 0, static_cast<LPSTR>(nullptr),
                               REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &opened.key, nullptr);
  if (result == ERROR_SUCCESS) {
    // The null name selects the key's default value, and the size counts the terminating zero, as
    // REG_SZ data should.
    result =
        RegSetValueEx(opened.key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                      static_cast<DWORD>(path.size() + 1));
  }
  if (result != ERROR_SUCCESS) {
    error =
        "cannot write HKEY_LOCAL_MACHINE\\" + std::string(kManagerKey) + ": " + SystemText(result);
    return false;
  }
  return true;
}

}  // namespace appmgr
