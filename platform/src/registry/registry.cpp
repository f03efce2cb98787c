// The registry calls: thin adapters that check handles and arguments, convert the
// caller's text and hand the work to the root's HiveFile.
#include "platform/registry.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "hive.h"
#include "hive_file.h"
#include "host/config_files.h"
#include "host/handle_table.h"
#include "host/utf.h"

using platform::registry::ConfigFolder;
using platform::registry::Hive;
using platform::registry::HiveFile;
using platform::registry::IsTextType;
using platform::registry::JoinPath;
using platform::registry::Key;
using platform::registry::Value;

namespace {

// What a key handle stands for: a key path in one root's file. The path is kept, not the
// key, because other programs may change the file at any time.
struct OpenKey {
  // Shared with the handles opened below this one, so closing a parent handle leaves them usable.
  std::shared_ptr<const HiveFile> file;
  std::string path;
  // As asked for at opening; the calls on values test their bit of it.
  REGSAM access;
};

platform::HandleTable<OpenKey>& OpenKeys() {
  // Built on first use, so calls made while other static objects are being constructed also find
  // it ready.
  static platform::HandleTable<OpenKey> table;
  return table;
}

enum class Form { kWide, kNarrow };

// A handle as the key it stands for. The predefined roots are looked up afresh on every
// call, so the folder follows XDG_CONFIG_HOME as it is at that moment.
LONG Resolve(HKEY handle, std::shared_ptr<const OpenKey>& out) {
  const bool user = handle == HKEY_CURRENT_USER;
  if (user || handle == HKEY_LOCAL_MACHINE) {
    const std::string folder = ConfigFolder();
    // Without a config folder there is no file to name, so both roots count as not found.
    if (folder.empty()) return ERROR_FILE_NOT_FOUND;
    auto file = std::make_shared<const HiveFile>(folder, user ? "user.reg" : "machine.reg",
                                                 user ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE");
    // A root has the empty path and full access, so the later access tests pass for it.
    out = std::make_shared<const OpenKey>(OpenKey{std::move(file), std::string(), KEY_ALL_ACCESS});
    return ERROR_SUCCESS;
  }
  // The shared pointer keeps the record alive for the rest of the call, even if another thread
  // closes the handle meanwhile.
  out = OpenKeys().Find(handle);
  return out ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Names can hold anything but control characters, which the file has no way to write.
bool IsName(const std::string& text) {
  for (char c : text) {
    // The cast keeps the bytes of non-ASCII characters, negative where char is signed, from being
    // refused.
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// A name or path from the caller as UTF-8 (null is empty); nothing when it is not valid
// text or not a possible name.
std::optional<std::string> NameFrom(LPCWSTR text) {
  // A null pointer stays empty text: the default value in the value calls, the handle's own key
  // when opening or creating.
  std::string out;
  if (text != nullptr) {
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    if (!platform::Utf16ToUtf8(std::u16string_view(text, length), out)) return {};
  }
  if (!IsName(out)) return {};
  return out;
}

// Narrow text is taken to be UTF-8 already, so it is checked but not converted.
std::optional<std::string> NameFrom(LPCSTR text) {
  std::string out = text != nullptr ? text : "";
  if (!platform::IsValidUtf8(out) || !IsName(out)) return {};
  return out;
}

// The caller's data as stored: text types become UTF-8 up to the terminator.
bool StoredData(Form form, DWORD type, const BYTE* data, DWORD size, std::string& out) {
  const char* bytes = reinterpret_cast<const char*>(data);
  if (!IsTextType(type)) {
    // Null data comes with size 0, as SetImpl has checked, so nothing is read from "".
    out.assign(bytes != nullptr ? bytes : "", size);
    return true;
  }
  if (form == Form::kNarrow) {
    out.assign(bytes != nullptr ? bytes : "", size);
    // The string's own terminator stops strlen when the caller passed none. The 5 bytes "ab\0cd"
    // are stored as "ab".
    out.resize(std::strlen(out.c_str()));
    return platform::IsValidUtf8(out);
  }
  // Counts whole characters, so an odd last byte is left out: 5 bytes give 2 characters. Copying
  // also spares the caller's buffer from having to be aligned for char16_t.
  std::u16string wide(size / sizeof(char16_t), u'\0');
  if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * sizeof(char16_t));
  const std::size_t end = wide.find(u'\0');
  if (end != std::u16string::npos) wide.resize(end);
  return platform::Utf16ToUtf8(wide, out);
}

// A stored value's data as the caller receives it: text in the caller's characters with
// a terminator.
std::string CallerData(Form form, const Value& value) {
  if (!IsTextType(value.type)) return value.data;
  // The terminator is part of the size reported to the caller: "abc" is 4 bytes here and 8 in the
  // wide form.
  if (form == Form::kNarrow) return std::string(value.data.c_str(), value.data.size() + 1);
  std::u16string wide;
  platform::Utf8ToUtf16(value.data, wide);  // stored text is always valid UTF-8
  return std::string(reinterpret_cast<const char*>(wide.c_str()),
                     (wide.size() + 1) * sizeof(char16_t));
}

LONG OpenImpl(HKEY root, const std::optional<std::string>& path, REGSAM access, PHKEY result) {
  // The result is cleared right after this test, so a call that fails later leaves a null handle.
  // The handle is judged before the path, so a bad handle is reported even when the path is bad
  // too.
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::shared_ptr<const OpenKey> parent;
  LONG status = Resolve(root, parent);
  if (status != ERROR_SUCCESS) return status;
  if (!path) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<const Hive> hive;
  status = parent->file->Read(hive);
  if (status != ERROR_SUCCESS) return status;
  // JoinPath drops empty names, so an empty path opens the parent key once more under a new handle
  // with its own access.
  const Key* key = hive->Find(JoinPath(parent->path, *path));
  // `key` belongs to the hive read here, which may be gone after this call. The handle therefore
  // takes the key's path, in the case the key was created with.
  if (key == nullptr) return ERROR_FILE_NOT_FOUND;
  *result =
      OpenKeys().Add<HKEY>(std::make_shared<OpenKey>(OpenKey{parent->file, key->Path(), access}));
  return ERROR_SUCCESS;
}

LONG CreateImpl(HKEY root, const std::optional<std::string>& path, REGSAM access, PHKEY result,
                LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::shared_ptr<const OpenKey> parent;
  LONG status = Resolve(root, parent);
  if (status != ERROR_SUCCESS) return status;
  if (!path) return ERROR_INVALID_PARAMETER;
  const std::string full = JoinPath(parent->path, *path);
  // Hive::Create leaves the limits to its caller. Testing the joined path counts the parent's
  // levels too, and a refusal comes before any folder or lock is touched.
  if (!platform::registry::PathProblem(full).empty()) return ERROR_INVALID_PARAMETER;
  std::string stored;
  bool created = false;
  status = parent->file->Update([&](Hive& hive, bool& changed) {
    // The path is copied out now because the hive lives only as long as Update runs.
    stored = hive.Create(full, created).Path();
    // Opening a key that exists reports no change, so the file is not rewritten.
    changed = created;
    return ERROR_SUCCESS;
  });
  // A handle is given out only once the new key is on disk or was there before.
  if (status != ERROR_SUCCESS) return status;
  *result = OpenKeys().Add<HKEY>(
      std::make_shared<OpenKey>(OpenKey{parent->file, std::move(stored), access}));
  if (disposition != nullptr)
    *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG QueryImpl(HKEY handle, const std::optional<std::string>& name, Form form, LPDWORD reserved,
               LPDWORD type, LPBYTE data, LPDWORD size) {
  std::shared_ptr<const OpenKey> open;
  LONG status = Resolve(handle, open);
  if (status != ERROR_SUCCESS) return status;
  if ((open->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  // The size may be missing only when no data is wanted; the code below relies on this when it
  // reads `*size`.
  if (reserved != nullptr || (data != nullptr && size == nullptr) || !name) {
    return ERROR_INVALID_PARAMETER;
  }
  std::shared_ptr<const Hive> hive;
  status = open->file->Read(hive);
  if (status != ERROR_SUCCESS) return status;
  const Key* key = hive->Find(open->path);
  // A key deleted since the handle was opened gives the same result as a missing value.
  const Value* value = key != nullptr ? key->FindValue(*name) : nullptr;
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  const std::string bytes = CallerData(form, *value);
  const auto needed = static_cast<DWORD>(bytes.size());
  // Set before the size is judged, so the caller learns the type even when the buffer is too
  // small.
  if (type != nullptr) *type = value->type;
  // Without a buffer the call succeeds and reports just the size to allocate.
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    return ERROR_SUCCESS;
  }
  // `*size` is the buffer's capacity going in and the data's size coming out. Wide "abc" needs 8
  // bytes: with 6 the caller gets ERROR_MORE_DATA, the number 8 and an untouched buffer.
  if (*size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (needed != 0) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LONG SetImpl(HKEY handle, const std::optional<std::string>& name, Form form, DWORD type,
             const BYTE* data, DWORD size) {
  std::shared_ptr<const OpenKey> open;
  LONG status = Resolve(handle, open);
  if (status != ERROR_SUCCESS) return status;
  if ((open->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (!name || (data == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
  Value value{*name, type, std::string()};
  // Converted and tested before Update, so a refused value never takes the lock. The parser
  // applies the same ValueProblem limits, and a value beyond them would make the whole file count
  // as damaged on the next read.
  if (!StoredData(form, type, data, size, value.data) ||
      !platform::registry::ValueProblem(value.name, value.data).empty()) {
    return ERROR_INVALID_PARAMETER;
  }
  return open->file->Update([&](Hive& hive, bool& changed) {
    bool created;
    Key& key = hive.Create(open->path, created);  // again, if it was deleted meanwhile
    // SetValue must stand first: with `created` in front, `||` would skip it for a new key and the
    // value would be lost. Setting what is already there changes nothing and saves nothing.
    changed = key.SetValue(value) || created;
    return ERROR_SUCCESS;
  });
}

LONG DeleteValueImpl(HKEY handle, const std::optional<std::string>& name) {
  std::shared_ptr<const OpenKey> open;
  LONG status = Resolve(handle, open);
  if (status != ERROR_SUCCESS) return status;
  if ((open->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (!name) return ERROR_INVALID_PARAMETER;
  return open->file->Update([&](Hive& hive, bool& changed) {
    // Looks before calling Create, which would otherwise bring a deleted key back just to find no
    // value in it.
    const Key* found = hive.Find(open->path);
    if (found == nullptr) return ERROR_FILE_NOT_FOUND;
    bool created;
    // Find gives only a const key. As the key is known to exist, Create merely returns it in a
    // form that can be changed.
    changed = hive.Create(open->path, created).DeleteValue(*name);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG DeleteKeyImpl(HKEY handle, const std::optional<std::string>& path) {
  std::shared_ptr<const OpenKey> open;
  LONG status = Resolve(handle, open);
  if (status != ERROR_SUCCESS) return status;
  // A path without names, such as "" or "\", would mean the handle's own key, so it is refused
  // here.
  if (!path || JoinPath(std::string(), *path).empty()) return ERROR_INVALID_PARAMETER;
  const std::string full = JoinPath(open->path, *path);
  return open->file->Update([&](Hive& hive, bool& changed) {
    // Subkeys go with the key. Handles still open on any of them keep their paths: queries then
    // find nothing, while setting a value creates the key again.
    changed = hive.Remove(full);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

}  // namespace

LONG RegOpenKeyEx(HKEY root, LPCWSTR path, DWORD, REGSAM access, PHKEY result) {
  return OpenImpl(root, NameFrom(path), access, result);
}
LONG RegOpenKeyEx(HKEY root, LPCSTR path, DWORD, REGSAM access, PHKEY result) {
  return OpenImpl(root, NameFrom(path), access, result);
}

// The unnamed parameters have no effect; whatever options are passed, the key is saved in the
// file.
LONG RegCreateKeyEx(HKEY root, LPCWSTR path, DWORD, LPWSTR, DWORD, REGSAM access,
                    LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  return CreateImpl(root, NameFrom(path), access, result, disposition);
}
LONG RegCreateKeyEx(HKEY root, LPCSTR path, DWORD, LPSTR, DWORD, REGSAM access,
                    LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  return CreateImpl(root, NameFrom(path), access, result, disposition);
}

LONG RegCloseKey(HKEY key) {
  // The predefined roots never enter the table, so closing one succeeds and does nothing.
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  return OpenKeys().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD size) {
  return QueryImpl(key, NameFrom(name), Form::kWide, reserved, type, data, size);
}
LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD size) {
  return QueryImpl(key, NameFrom(name), Form::kNarrow, reserved, type, data, size);
}
// A plain nullptr fits the wide and the narrow overload equally well and would be ambiguous. This
// one settles it as narrow, so text comes back as UTF-8.
LONG RegQueryValueEx(HKEY key, std::nullptr_t, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD size) {
  return RegQueryValueEx(key, static_cast<LPCSTR>(nullptr), reserved, type, data, size);
}

LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return SetImpl(key, NameFrom(name), Form::kWide, type, data, size);
}
LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return SetImpl(key, NameFrom(name), Form::kNarrow, type, data, size);
}
// As with the query, a nullptr name selects the narrow form, so text data is read as UTF-8 bytes.
LONG RegSetValueEx(HKEY key, std::nullptr_t, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size) {
  return RegSetValueEx(key, static_cast<LPCSTR>(nullptr), reserved, type, data, size);
}

LONG RegDeleteValue(HKEY key, LPCWSTR name) { return DeleteValueImpl(key, NameFrom(name)); }
LONG RegDeleteValue(HKEY key, LPCSTR name) { return DeleteValueImpl(key, NameFrom(name)); }
// The choice of overload makes no difference here, since no data is converted; the name is empty
// either way.
LONG RegDeleteValue(HKEY key, std::nullptr_t) {
  return DeleteValueImpl(key, NameFrom(static_cast<LPCSTR>(nullptr)));
}

LONG RegDeleteKey(HKEY key, LPCWSTR path) { return DeleteKeyImpl(key, NameFrom(path)); }
LONG RegDeleteKey(HKEY key, LPCSTR path) { return DeleteKeyImpl(key, NameFrom(path)); }
