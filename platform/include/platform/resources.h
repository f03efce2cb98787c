#pragma once
// The program's resources: compiled from its resource script at build time into data
// linked into the program (see tools/rc), and served by the handheld's resource calls.
// Formats are the handheld's binary ones: dialog templates, string blocks of 16, accelerator
// tables, DIB bitmaps (BMP without its file header), icon groups and icons, menus, RCDATA.
// host/resource_formats.h reads the structured ones.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/types.h"

constexpr WORD RT_BITMAP_ID = 2;
constexpr WORD RT_ICON_ID = 3;
constexpr WORD RT_MENU_ID = 4;
constexpr WORD RT_DIALOG_ID = 5;
constexpr WORD RT_STRING_ID = 6;
constexpr WORD RT_ACCELERATOR_ID = 9;
constexpr WORD RT_RCDATA_ID = 10;
constexpr WORD RT_GROUP_ICON_ID = 14;

// A resource type by number, usable wherever the calls take a type name, wide or narrow.
// It is a constant object rather than a pointer so that it is ready before any static
// initialiser runs.
struct IntResourceType {
  WORD id;
  operator LPCWSTR() const { return MAKEINTRESOURCE(id); }
  operator LPCSTR() const { return MAKEINTRESOURCEA(id); }
};
inline constexpr IntResourceType RT_BITMAP{RT_BITMAP_ID};
inline constexpr IntResourceType RT_ICON{RT_ICON_ID};
inline constexpr IntResourceType RT_MENU{RT_MENU_ID};
inline constexpr IntResourceType RT_DIALOG{RT_DIALOG_ID};
inline constexpr IntResourceType RT_STRING{RT_STRING_ID};
inline constexpr IntResourceType RT_ACCELERATOR{RT_ACCELERATOR_ID};
inline constexpr IntResourceType RT_RCDATA{RT_RCDATA_ID};
inline constexpr IntResourceType RT_GROUP_ICON{RT_GROUP_ICON_ID};

// One accelerator as the handheld's calls see it (the resource stores each in 8 bytes).
struct ACCEL {
  BYTE fVirt;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  WORD key;    // virtual key with FVIRTKEY, else a character code
  WORD cmd;    // command id sent with WM_COMMAND
};
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// The instance handle of the program itself (what the entry function receives): a stable,
// non-null value for a null name; null for any other name, there being no other modules.
HINSTANCE GetModuleHandle(LPCWSTR name);

// Locating resources. `name` and `type` are integer ids (MAKEINTRESOURCE) or "#123"
// strings; named resources do not exist here. The module is null or the program's
// instance. Null when missing.
HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
// The data handle of a found resource; null for a null or unknown resource handle.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// Pointer to the resource's bytes. They are read-only: the data is linked into the program.
LPVOID LockResource(HGLOBAL data);
// Size of the resource in bytes, 0 for a null or unknown handle.
DWORD SizeofResource(HMODULE module, HRSRC resource);

// String `id` of the string table.
// bufferMax > 0: copies at most bufferMax - 1 characters and a terminator, returns the
// number copied (0 and an empty buffer when the string is missing).
// bufferMax == 0: no copy; `buffer` is taken as an `LPCWSTR*` and receives a read-only
// pointer to the stored text, which is not terminated; the result is its length. A
// missing string gives 0 and a null pointer.
int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
// Narrow form for the launcher: the text converted to UTF-8 (its strings are ASCII, which
// UTF-8 leaves unchanged), at most bufferMax - 1 bytes and a terminator, never a partial
// character. Returns the bytes copied; 0 and an empty buffer when missing. There is no
// pointer form: bufferMax <= 0 copies nothing and gives 0.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
