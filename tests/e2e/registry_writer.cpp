// Writes one value of HKEY_CURRENT_USER over and over, alternating between two numbers,
// until it is killed: a program that is nearly always in the middle of a registry write.
// Exits with 1 as soon as a write fails.
//
// usage: registry_writer KEY-PATH VALUE-NAME FIRST SECOND
#include <cstdio>
#include <cstdlib>

#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, argv[1], 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                     nullptr) != ERROR_SUCCESS) {
    std::fprintf(stderr, "registry_writer: cannot open %s\n", argv[1]);
    return 1;
  }
  const DWORD values[2] = {static_cast<DWORD>(std::strtoul(argv[3], nullptr, 0)),
                           static_cast<DWORD>(std::strtoul(argv[4], nullptr, 0))};
  for (unsigned long n = 0;; ++n) {
    const DWORD value = values[n % 2];
    const LONG result = RegSetValueEx(key, argv[2], 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&value), sizeof value);
    if (result != ERROR_SUCCESS) {
      std::fprintf(stderr, "registry_writer: write %lu failed with %ld\n", n,
                   static_cast<long>(result));
      return 1;
    }
  }
}
