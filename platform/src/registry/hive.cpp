#include "hive.h"

#include "text_codec.h"

namespace platform::registry {

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

const Value* Key::FindValue(std::string_view name) const {
  for (const Value& v : values) {
    if (EqualFolded(v.name, name)) return &v;
  }
  return nullptr;
}

bool Key::SetValue(Value value) {
  for (Value& v : values) {
    if (!EqualFolded(v.name, value.name)) continue;
    if (v.type == value.type && v.data == value.data) return false;
    v.type = value.type;
    v.data = std::move(value.data);
    return true;
  }
  values.push_back(std::move(value));
  return true;
}

bool Key::DeleteValue(std::string_view name) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (EqualFolded(it->name, name)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

Hive::Hive() { keys.emplace(std::string(), Key(std::string())); }

const Key* Hive::Find(std::string_view path) const {
  auto it = keys.find(FoldCase(path));
  return it == keys.end() ? nullptr : &it->second;
}

Key& Hive::Create(std::string_view path, bool& created) {
  created = false;
  Key* key = &keys.find(std::string())->second;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    // The parent's stored path keeps its case; only the new name comes from `path`.
    const std::string fullPath = JoinPath(key->Path(), name);
    auto [it, inserted] = keys.try_emplace(FoldCase(fullPath), fullPath);
    created = inserted;
    key = &it->second;
  }
  return *key;
}

bool Hive::Remove(std::string_view path) {
  const std::string folded = FoldCase(path);
  if (folded.empty()) return false;
  auto it = keys.find(folded);
  if (it == keys.end()) return false;
  it = keys.erase(it);
  const std::string prefix = folded + '\\';
  while (it != keys.end() && it->first.starts_with(prefix)) it = keys.erase(it);
  return true;
}

bool Hive::HasSubkeys(const Key& key) const {
  const std::string folded = FoldCase(key.Path());
  if (folded.empty()) return keys.size() > 1;
  // Keys are sorted by folded path, so the first subkey, if any, is the first path at or
  // after "<path>\\".
  const std::string prefix = folded + '\\';
  auto it = keys.lower_bound(prefix);
  return it != keys.end() && it->first.starts_with(prefix);
}

std::vector<const Key*> Hive::Keys() const {
  std::vector<const Key*> out;
  out.reserve(keys.size());
  for (const auto& [folded, key] : keys) out.push_back(&key);
  return out;
}

std::string JoinPath(std::string_view base, std::string_view path) {
  std::string out(base);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty()) {
      if (!out.empty()) out += '\\';
      out += name;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace platform::registry
