// The program's one resource module: the entry table the generated code registers, the
// instance handle that names it, and the handle-based calls that locate its resources.
// Resource handles are addresses of entries in the registered table; every call checks
// that a handle it is given really is one, so a made-up or outdated handle fails.
#include <cstdint>

#include "host/resources.h"
#include "platform/resources.h"

namespace platform::resources {
namespace {

constinit const Entry* moduleEntries = nullptr;
constinit std::size_t moduleCount = 0;

// Its address is the program's instance handle: stable, non-null and unlike any other.
constinit char programInstanceTag = 0;

const Entry* EntryFromHandle(const void* handle) {
  if (handle == nullptr || moduleEntries == nullptr) return nullptr;
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  const auto first = reinterpret_cast<std::uintptr_t>(moduleEntries);
  if (value < first) return nullptr;
  const std::uintptr_t offset = value - first;
  if (offset % sizeof(Entry) != 0 || offset / sizeof(Entry) >= moduleCount) return nullptr;
  return moduleEntries + offset / sizeof(Entry);
}

// An integer id passed as a name pointer, or a "#123" string; nothing else names a
// resource here.
template <class Char>
bool IdFromName(const Char* name, WORD& id) {
  if (name == nullptr) return false;
  if (IS_INTRESOURCE(name)) {
    id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    return true;
  }
  if (name[0] != Char('#')) return false;
  std::uint32_t value = 0;
  std::size_t i = 1;
  for (; name[i] != Char(0); ++i) {
    if (name[i] < Char('0') || name[i] > Char('9') || i > 6) return false;
    value = value * 10 + static_cast<std::uint32_t>(name[i] - Char('0'));
  }
  if (i == 1 || value > 0xFFFF) return false;
  id = static_cast<WORD>(value);
  return true;
}

template <class Char>
HRSRC FindResourceOf(HMODULE module, const Char* name, const Char* type) {
  WORD id = 0;
  WORD typeId = 0;
  if (!IsProgramInstance(module) || !IdFromName(name, id) || !IdFromName(type, typeId)) {
    return nullptr;
  }
  // The handle is the entry's address; the entry table is never written.
  return reinterpret_cast<HRSRC>(const_cast<Entry*>(Find(typeId, id)));
}

}  // namespace

void RegisterModule(const Entry* entries, std::size_t count) {
  moduleEntries = count == 0 ? nullptr : entries;
  moduleCount = entries == nullptr ? 0 : count;
}

const Entry* Find(WORD type, WORD id) {
  for (std::size_t i = 0; i < moduleCount; ++i) {
    if (moduleEntries[i].type == type && moduleEntries[i].id == id) return &moduleEntries[i];
  }
  return nullptr;
}

bool IsProgramInstance(HINSTANCE instance) {
  return instance == nullptr || instance == GetModuleHandle(nullptr);
}

}  // namespace platform::resources

using platform::resources::EntryFromHandle;
using platform::resources::IsProgramInstance;

HINSTANCE GetModuleHandle(LPCWSTR name) {
  if (name != nullptr) return nullptr;
  return reinterpret_cast<HINSTANCE>(&platform::resources::programInstanceTag);
}

HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return platform::resources::FindResourceOf(module, name, type);
}

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
  return platform::resources::FindResourceOf(module, name, type);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  if (!IsProgramInstance(module) || EntryFromHandle(resource) == nullptr) return nullptr;
  // Data and resource handles name the same entry; they are different types to the caller.
  return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL data) {
  const platform::resources::Entry* entry = EntryFromHandle(data);
  if (entry == nullptr) return nullptr;
  return const_cast<std::uint8_t*>(entry->data);
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  if (!IsProgramInstance(module)) return 0;
  const platform::resources::Entry* entry = EntryFromHandle(resource);
  return entry == nullptr ? 0 : static_cast<DWORD>(entry->size);
}
