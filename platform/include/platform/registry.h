#pragma once
// The handheld's registry: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, kept as text files
// in the classic export format (user.reg and machine.reg in $XDG_CONFIG_HOME/tonewise/).
//
// Wide forms take 16-bit text; narrow forms take 8-bit text (UTF-8). Both reach the same
// store: a REG_SZ value written through one form reads back through the other, its size
// counted in that form's characters (including the terminator). Key and value names are
// matched without regard to ASCII case; a key keeps the case it was created with.
//
// Every call re-reads the file, so a value another program wrote is seen at once; every
// change is made under a lock on a fresh read of the file and saved atomically.
#include <cstddef>
#include <cstdint>

#include "platform/errors.h"
#include "platform/types.h"

using REGSAM = DWORD;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using PHKEY = HKEY*;
// Security attributes are accepted (and ignored) where the calls take them; only null is
// ever passed.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Predefined roots. They are always open; closing one succeeds and changes nothing.
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

// Access rights. Reading values needs KEY_QUERY_VALUE, changing them KEY_SET_VALUE; the
// other rights are accepted and not checked.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// RegCreateKeyEx options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key below `root` (a null or empty path opens `root` again).
// ERROR_FILE_NOT_FOUND when the key does not exist; *result is null on failure.
LONG RegOpenKeyEx(HKEY root, LPCWSTR path, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyEx(HKEY root, LPCSTR path, DWORD options, REGSAM access, PHKEY result);

// Opens the key, creating it and every missing key along the path. `keyClass` and
// `security` are ignored; `disposition` may be null.
LONG RegCreateKeyEx(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR keyClass, DWORD options,
                    REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                    LPDWORD disposition);
LONG RegCreateKeyEx(HKEY root, LPCSTR path, DWORD reserved, LPSTR keyClass, DWORD options,
                    REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                    LPDWORD disposition);

// ERROR_SUCCESS, or ERROR_INVALID_HANDLE for a null, closed or made-up key.
LONG RegCloseKey(HKEY key);

// A null (or empty) name means the key's default value. A null `data` reports only type
// and size; a `*size` too small for the value gives ERROR_MORE_DATA with the size needed
// in `*size`. `reserved` must be null; `type` may be null. The nullptr_t forms exist so
// that a literal nullptr name is not ambiguous between the wide and the narrow form.
LONG RegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD size);
LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD size);
LONG RegQueryValueEx(HKEY key, std::nullptr_t name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD size);

// Stores `size` bytes of `data` with `type`. REG_SZ and REG_EXPAND_SZ data is text in the
// form's characters, taken up to its terminator or the end of `size`, whichever is first.
// Text that is not valid UTF-16 (wide) or UTF-8 (narrow), and names holding control
// characters, give ERROR_INVALID_PARAMETER.
LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegSetValueEx(HKEY key, std::nullptr_t name, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);

// ERROR_FILE_NOT_FOUND when there is no such value.
LONG RegDeleteValue(HKEY key, LPCWSTR name);
LONG RegDeleteValue(HKEY key, LPCSTR name);
LONG RegDeleteValue(HKEY key, std::nullptr_t name);

// Deletes the named key below `key` with all its values and subkeys, as the handheld
// does. The path must name a key (null or empty gives ERROR_INVALID_PARAMETER). Handles
// still open on a deleted key read nothing; writing a value through one creates the key
// again.
LONG RegDeleteKey(HKEY key, LPCWSTR path);
LONG RegDeleteKey(HKEY key, LPCSTR path);
