#pragma once
// The keys and values under one root, in memory: what one registry file holds.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace platform::registry {

// Types whose data is text: kept as UTF-8 without a terminator, handed out in the caller's
// characters with one.
bool IsTextType(DWORD type);

struct Value {
  std::string name;  // empty: the key's default value
  DWORD type = REG_NONE;
  std::string data;  // UTF-8 for text types, otherwise the bytes as they were given
  bool operator==(const Value&) const = default;
};

class Key {
 public:
  explicit Key(std::string path) : path(std::move(path)) {}

  // Backslash-separated names below the root, in the case they were created with.
  const std::string& Path() const { return path; }
  const std::vector<Value>& Values() const { return values; }
  const Value* FindValue(std::string_view name) const;
  // Adds or replaces the value of that name (an existing name keeps its case); true when
  // anything changed.
  bool SetValue(Value value);
  bool DeleteValue(std::string_view name);

 private:
  std::string path;
  std::vector<Value> values;  // in the order they were first set, as the file lists them
};

// Paths are backslash-separated key names without empty names; the root is "".
class Hive {
 public:
  Hive();

  const Key* Find(std::string_view path) const;
  // The key at `path`, after creating every missing key along it; `created` tells whether
  // the key itself is new. Existing keys along the path keep their case.
  Key& Create(std::string_view path, bool& created);
  // Removes the key with all its values and subkeys; false when it does not exist. The
  // root cannot be removed.
  bool Remove(std::string_view path);
  bool HasSubkeys(const Key& key) const;
  // Every key, each parent before its subkeys.
  std::vector<const Key*> Keys() const;

 private:
  std::map<std::string, Key> keys;  // by case-folded path
};

// `base` followed by the names of `path` (split at backslashes, empty names dropped).
std::string JoinPath(std::string_view base, std::string_view path);

}  // namespace platform::registry
