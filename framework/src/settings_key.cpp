/*
 * Holds one open registry key and reads typed values from it, with wide or narrow names. Open()
 * comes first; the key then stays open until Close(), the next successful Open() or the
 * destructor. The Query functions return an error code, with ERROR_SETTINGS_WRONG_TYPE for a value
 * of another type, while the Read functions turn every failure into the caller's fallback.
 */
#include "framework/settings_key.h"

template <class Char>
BasicSettingsKey<Char>::~BasicSettingsKey() {
  Close();
}

template <class Char>
HKEY BasicSettingsKey<Char>::Open(HKEY root, const Char* path, REGSAM access,
                                  bool createIfMissing) {
  HKEY opened = nullptr;
  if (RegOpenKeyEx(root, path, 0, access, &opened) != ERROR_SUCCESS) {
    if (!createIfMissing) return nullptr;
    opened = nullptr;
    if (RegCreateKeyEx(root, path, 0, nullptr, 0, access, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS) {
      return nullptr;
    }
  }
  // The old key is closed only now, so a failed Open() leaves it in use.
  Close();
  key = opened;
  return key;
}

template <class Char>
LONG BasicSettingsKey<Char>::Close() {
  if (key == nullptr) return ERROR_SUCCESS;
  const LONG result = RegCloseKey(key);
  key = nullptr;
  return result;
}

template <class Char>
LONG BasicSettingsKey<Char>::QueryType(const Char* name, DWORD expectedType,
                                       DWORD* byteCount) const {
  DWORD type = 0;
  DWORD size = 0;
  // With a null data pointer the call reports only type and size and copies nothing.
  const LONG result = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
  if (result != ERROR_SUCCESS) return result;
  if (type != expectedType) return ERROR_SETTINGS_WRONG_TYPE;
  if (byteCount != nullptr) *byteCount = size;
  return ERROR_SUCCESS;
}

template <class Char>
LONG BasicSettingsKey<Char>::QueryDword(const Char* name, DWORD* value) const {
  DWORD type = REG_DWORD;
  DWORD size = sizeof(DWORD);
  // Reading into a local keeps `*value` untouched on failure. A value larger than four bytes
  // already fails in the call, before its type is checked.
  DWORD stored = 0;
  const LONG result =
      RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&stored), &size);
  if (result != ERROR_SUCCESS) return result;
  if (type != REG_DWORD) return ERROR_SETTINGS_WRONG_TYPE;
  *value = stored;
  return ERROR_SUCCESS;
}

template <class Char>
DWORD BasicSettingsKey<Char>::ReadDword(const Char* name, DWORD fallback) const {
  DWORD value = 0;
  return QueryDword(name, &value) == ERROR_SUCCESS ? value : fallback;
}

template <class Char>
const Char* BasicSettingsKey<Char>::ReadString(const Char* name, BasicWideString<Char>& string,
                                               const Char* fallback) const {
  DWORD byteCount = 0;
  if (QueryType(name, REG_SZ, &byteCount) != ERROR_SUCCESS) return fallback;
  // The size is in bytes and counts a stored terminator: "abc" in wide characters takes 8. A size
  // of 0 leaves the string without a block, so an empty value also gives the fallback.
  Char* block = string.Resize(byteCount);
  if (!string.OwnsBlock()) return fallback;  // no room could be made
  // The terminator's index below rounds up just as Resize() does: 8 bytes, or an odd 7, make 4
  // wide characters and index 3.
  DWORD size = byteCount;
  if (RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(block), &size) !=
      ERROR_SUCCESS) {
    string.Clear();
    return fallback;
  }
  // Another program may have changed the value between the two reads; whatever came
  // back, the block ends in a terminator.
  block[(byteCount + sizeof(Char) - 1) / sizeof(Char) - 1] = 0;
  return string.Text();
}

// The member bodies are visible only in this file, so both character types are instantiated here.
template class BasicSettingsKey<WCHAR>;
template class BasicSettingsKey<char>;
