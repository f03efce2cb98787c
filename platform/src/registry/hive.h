#pragma once
// The keys and values under one root, in memory: what one registry file holds.
//
// Keys form a tree: each key keeps only its own name and finds its subkeys and values
// through maps, so a file is held and parsed in memory and time in proportion to its size
// however deep or wide it is.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry.h"

namespace platform::registry {

// The handheld registry's own limits, which the store keeps so that no file or call can
// make a key or value the handheld could not hold.
// A key name: at most 255 characters (UTF-16 units, as the program counts them).
inline constexpr std::size_t kMaxKeyNameLength = 255;
// Key paths at most 512 levels deep, the handheld's own bound. It leaves room for every
// real settings tree (the deepest path any program here uses has 7 levels) while keeping
// the work per path, and the recursion that walks and frees the tree, small and bounded.
inline constexpr std::size_t kMaxKeyDepth = 512;
// A value name: at most 16383 characters.
inline constexpr std::size_t kMaxValueNameLength = 16383;
// A value's data: at most 1 MB. The handheld keeps larger data in files of their own and
// refuses it in the registry; here it would also be read on every program start.
inline constexpr std::size_t kMaxValueDataSize = 1024 * 1024;

// Types whose data is text: kept as UTF-8 without a terminator, handed out in the caller's
// characters with one.
bool IsTextType(DWORD type);

// The length of valid UTF-8 text in UTF-16 units.
std::size_t Utf16Length(std::string_view utf8);

// Empty when `path` (backslash-separated names, empty names ignored) is within the key
// limits, else what is wrong with it.
std::string PathProblem(std::string_view path);
// Empty when a value of that name and stored data is within the limits, else what is wrong.
std::string ValueProblem(std::string_view name, std::string_view data);

struct Value {
  std::string name;  // empty: the key's default value
  DWORD type = REG_NONE;
  std::string data;  // UTF-8 for text types, otherwise the bytes as they were given
  bool operator==(const Value&) const = default;
};

class Key {
 public:
  Key(std::string name, Key* parent) : name(std::move(name)), parent(parent) {}
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  // This key's own name, in the case it was created with; empty for the root.
  const std::string& Name() const { return name; }
  // Backslash-separated names below the root, in the case they were created with. Built
  // on each call by walking up to the root.
  std::string Path() const;
  bool HasSubkeys() const { return !subkeys.empty(); }
  using SubkeyMap = std::map<std::string, std::unique_ptr<Key>>;  // by folded name
  const SubkeyMap& Subkeys() const { return subkeys; }
  const std::vector<Value>& Values() const { return values; }
  const Value* FindValue(std::string_view name) const;
  // Adds or replaces the value of that name (an existing name keeps its case); true when
  // anything changed.
  bool SetValue(Value value);
  bool DeleteValue(std::string_view name);

 private:
  friend class Hive;

  std::string name;
  Key* parent;
  std::vector<Value> values;  // in the order they were first set, as the file lists them
  std::unordered_map<std::string, std::size_t> valueIndex;  // folded name -> index
  SubkeyMap subkeys;
};

// Paths are backslash-separated key names without empty names; the root is "".
class Hive {
 public:
  Hive();
  Hive(Hive&&) noexcept = default;
  Hive& operator=(Hive&&) noexcept = default;

  const Key* Find(std::string_view path) const;
  // The key at `path`, after creating every missing key along it; `created` tells whether
  // the key itself is new. Existing keys along the path keep their case. The caller checks
  // the path against the limits first (PathProblem).
  Key& Create(std::string_view path, bool& created);
  // Removes the key with all its values and subkeys; false when it does not exist. The
  // root cannot be removed.
  bool Remove(std::string_view path);
  // Calls `visit` with every key and its path, each parent before its subkeys, in the
  // order of their case-folded paths.
  void ForEachKey(const std::function<void(const Key&, const std::string&)>& visit) const;

 private:
  std::unique_ptr<Key> root;
};

// `base` followed by the names of `path` (split at backslashes, empty names dropped).
std::string JoinPath(std::string_view base, std::string_view path);

}  // namespace platform::registry
