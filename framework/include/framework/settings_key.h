#pragma once
// Owner of one open registry key, with one error convention for every read: 0 for
// success, the system's registry error unchanged when its call fails, and
// ERROR_SETTINGS_WRONG_TYPE when the value exists with another type than asked for.
// There is no write operation: writers call RegSetValueEx with Key().
//
// The tuner uses the 16-bit form, `SettingsKey`; the desktop launcher the 8-bit form,
// `narrow::SettingsKey`. A null value name means the key's default (unnamed) value.
#include "framework/wide_string.h"
#include "platform/registry.h"
#include "platform/types.h"

// The value exists but has another type than the one asked for.
constexpr LONG ERROR_SETTINGS_WRONG_TYPE = 1010;

template <class Char>
class BasicSettingsKey {
 public:
  BasicSettingsKey() = default;
  virtual ~BasicSettingsKey();
  BasicSettingsKey(const BasicSettingsKey&) = delete;
  BasicSettingsKey& operator=(const BasicSettingsKey&) = delete;

  // Opens `path` below `root`, or creates it when it is missing and createIfMissing is
  // set. On success the previously held key is released and the new one returned; on
  // failure null is returned and the held key stays as it was.
  HKEY Open(HKEY root, const Char* path, REGSAM access, bool createIfMissing);
  // Releases the held key: the system's result, 0 when none is held.
  LONG Close();

  // The value's size in bytes (into *byteCount, which may be null) when it has `expectedType`.
  LONG QueryType(const Char* name, DWORD expectedType, DWORD* byteCount) const;
  // A REG_DWORD value into *value (left untouched on any error). A longer value gives the
  // system's ERROR_MORE_DATA before its type is looked at.
  LONG QueryDword(const Char* name, DWORD* value) const;
  // The stored REG_DWORD value, or `fallback` on any error.
  DWORD ReadDword(const Char* name, DWORD fallback) const;
  // The REG_SZ value read into `string` and its text returned, or `fallback` on any error
  // (the string is then empty).
  const Char* ReadString(const Char* name, BasicWideString<Char>& string,
                         const Char* fallback) const;

  HKEY Key() const { return key; }

 private:
  HKEY key = nullptr;
};

extern template class BasicSettingsKey<WCHAR>;
extern template class BasicSettingsKey<char>;

using SettingsKey = BasicSettingsKey<WCHAR>;

namespace narrow {
using SettingsKey = BasicSettingsKey<char>;
}  // namespace narrow
