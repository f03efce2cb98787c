#pragma once
// The program's resources: compiled from its resource script at build time into data
// linked into the program (see tools/rc), and served by the handheld's resource calls.
// Formats are the handheld's binary ones: dialog templates, string blocks of 16, accelerator
// tables, DIB bitmaps (BMP without its file header), icon groups and icons, menus, RCDATA.
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// Resource types.
inline LPCWSTR RT_BITMAP() { return MAKEINTRESOURCE(2); }
constexpr WORD RT_BITMAP_ID = 2;
constexpr WORD RT_ICON_ID = 3;
constexpr WORD RT_MENU_ID = 4;
constexpr WORD RT_DIALOG_ID = 5;
constexpr WORD RT_STRING_ID = 6;
constexpr WORD RT_ACCELERATOR_ID = 9;
constexpr WORD RT_RCDATA_ID = 10;
constexpr WORD RT_GROUP_ICON_ID = 14;

namespace platform::resources {

// One compiled resource: its type and integer id and its bytes. Only integer ids and
// types are used by the programs.
struct Entry {
  WORD type;
  WORD id;
  const std::uint8_t* data;
  std::size_t size;
};

// Called by the code the resource compiler generates (from a static initialiser): makes
// `entries` the resources of this program's module.
void RegisterModule(const Entry* entries, std::size_t count);

// The module's resource of that type and id, or null.
const Entry* Find(WORD type, WORD id);

}  // namespace platform::resources

// The instance handle of the program itself (what the entry function receives).
HINSTANCE GetModuleHandle(LPCWSTR name);
