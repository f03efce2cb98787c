/*
 * Keeps a tree of named keys and their values in memory, matching names by their folded case while
 * keeping the spelling first given. One helper cuts paths at backslashes, so lookup, creation,
 * removal and joining all skip empty names alike. Keys own their subkeys, so removing one drops
 * what lies below it. Length and depth limits are judged by separate functions; creating a key or
 * setting a value does not apply them.
 */
#include "hive.h"

#include <algorithm>

#include "text_codec.h"

namespace platform::registry {

namespace {

// Calls `take` with each non-empty backslash-separated name of `path`, until it returns false.
template <typename Take>
void ForEachName(std::string_view path, Take take) {
  std::size_t start = 0;
  // After the last name `start` becomes size + 1, which ends the loop. A trailing backslash yields
  // one more name, which is empty and skipped.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    start = end + 1;
    if (!name.empty() && !take(name)) return;
  }
}

// The subkeys of `parent` in the order of their folded full paths. A subkey's own path
// and the paths below it are separate runs in that order: "a b" sorts between "a" and
// "a\\b", since a space is below a backslash. So each subkey is listed once for itself
// (under its folded name) and once for what lies below it (its name and a backslash).
void VisitSubkeys(const Key& parent, std::string& path,
                  const std::function<void(const Key&, const std::string&)>& visit) {
  struct Run {
    std::string order;
    const Key* key;
    bool below;
  };
  std::vector<Run> runs;
  runs.reserve(parent.Subkeys().size() * 2);
  for (const auto& [folded, key] : parent.Subkeys()) {
    runs.push_back({folded, key.get(), false});
    if (key->HasSubkeys()) runs.push_back({folded + '\\', key.get(), true});
  }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.order < b.order; });
  const std::size_t length = path.size();
  for (const Run& run : runs) {
    if (length != 0) path += '\\';
    path += run.key->Name();
    if (run.below) {
      VisitSubkeys(*run.key, path, visit);
    } else {
      visit(*run.key, path);
    }
    // The whole recursion shares this one buffer, so the name just added must be cut off before
    // the next run. A visitor that wants to keep the path has to copy it.
    path.resize(length);
  }
}

}  // namespace

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// Counts without decoding, so it takes well-formed UTF-8 for granted. The bytes C3 A9 give 1; F0
// 9F 98 80 give 2, since F0 meets both tests.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) ++units;  // a lead byte starts a character
    if (b >= 0xF0) ++units;           // beyond the 16-bit plane: a surrogate pair
  }
  return units;
}

std::string PathProblem(std::string_view path) {
  std::size_t depth = 0;
  std::string problem;
  ForEachName(path, [&](std::string_view name) {
    if (Utf16Length(name) > kMaxKeyNameLength) {
      problem = "key name longer than " + std::to_string(kMaxKeyNameLength) + " characters";
      return false;
    }
    // Counted before the test, so a path of exactly kMaxKeyDepth names passes.
    if (++depth > kMaxKeyDepth) {
      problem = "key path deeper than " + std::to_string(kMaxKeyDepth) + " levels";
      return false;
    }
    return true;
  });
  return problem;
}

std::string ValueProblem(std::string_view name, std::string_view data) {
  if (Utf16Length(name) > kMaxValueNameLength) {
    return "value name longer than " + std::to_string(kMaxValueNameLength) + " characters";
  }
  if (data.size() > kMaxValueDataSize) {
    return "value data larger than " + std::to_string(kMaxValueDataSize / 1024 / 1024) + " MB";
  }
  return {};
}

std::string Key::Path() const {
  std::vector<const Key*> chain;
  // The root has no parent and is left out, so its own path is empty.
  for (const Key* k = this; k->parent != nullptr; k = k->parent) chain.push_back(k);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '\\';
    out += (*it)->name;
  }
  return out;
}

// The pointer goes into `values`, so a later insert or delete on this key may leave it dangling.
const Value* Key::FindValue(std::string_view name) const {
  auto it = valueIndex.find(FoldCase(name));
  return it == valueIndex.end() ? nullptr : &values[it->second];
}

bool Key::SetValue(Value value) {
  // The index stored is the position push_back is about to fill. For a name already present in any
  // case, nothing is inserted and the old spelling stays.
  auto [it, inserted] = valueIndex.try_emplace(FoldCase(value.name), values.size());
  if (inserted) {
    values.push_back(std::move(value));
    return true;
  }
  Value& v = values[it->second];
  if (v.type == value.type && v.data == value.data) return false;
  v.type = value.type;
  v.data = std::move(value.data);
  return true;
}

bool Key::DeleteValue(std::string_view name) {
  auto it = valueIndex.find(FoldCase(name));
  if (it == valueIndex.end()) return false;
  const std::size_t gone = it->second;
  valueIndex.erase(it);
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(gone));
  // Closes the gap in the index: with positions 0, 1 and 2, deleting 1 turns 2 into 1 and leaves 0
  // alone.
  for (auto& [folded, index] : valueIndex) {
    if (index > gone) --index;
  }
  return true;
}

Hive::Hive() : root(std::make_unique<Key>(std::string(), nullptr)) {}

const Key* Hive::Find(std::string_view path) const {
  const Key* key = root.get();
  ForEachName(path, [&](std::string_view name) {
    auto it = key->subkeys.find(FoldCase(name));
    key = it == key->subkeys.end() ? nullptr : it->second.get();
    return key != nullptr;
  });
  return key;
}

Key& Hive::Create(std::string_view path, bool& created) {
  created = false;
  Key* key = root.get();
  ForEachName(path, [&](std::string_view name) {
    auto [it, inserted] = key->subkeys.try_emplace(FoldCase(name));
    if (inserted) it->second = std::make_unique<Key>(std::string(name), key);
    // Overwritten at each level, yet once one key is new all below it are new too, so the last
    // result tells whether anything was made. An empty path gives the root and false.
    created = inserted;
    key = it->second.get();
    return true;
  });
  return *key;
}

bool Hive::Remove(std::string_view path) {
  std::vector<std::string_view> names;
  ForEachName(path, [&](std::string_view name) {
    names.push_back(name);
    return true;
  });
  if (names.empty()) return false;
  Key* parent = root.get();
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    auto it = parent->subkeys.find(FoldCase(names[i]));
    if (it == parent->subkeys.end()) return false;
    parent = it->second.get();
  }
  // Destroys the key with its whole subtree, so pointers and references to keys in there end here.
  return parent->subkeys.erase(FoldCase(names.back())) != 0;
}

void Hive::ForEachKey(const std::function<void(const Key&, const std::string&)>& visit) const {
  std::string path;
  visit(*root, path);
  VisitSubkeys(*root, path, visit);
}

std::string JoinPath(std::string_view base, std::string_view path) {
  std::string out(base);
  ForEachName(path, [&](std::string_view name) {
    if (!out.empty()) out += '\\';
    out += name;
    return true;
  });
  return out;
}

}  // namespace platform::registry
