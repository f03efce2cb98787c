// LoadAccelerators, CreateAcceleratorTable, DestroyAcceleratorTable, TranslateAccelerator.
#include "accelerator_table.h"
#include "host/handle_table.h"
#include "host/resources.h"
#include "platform/resources.h"
#include "platform/shell.h"

using namespace platform::shell;

namespace {

// Built on the first call and shared by all functions here, so a handle from either creating
// function works in the others.
platform::HandleTable<AcceleratorTable>& Tables() {
  static platform::HandleTable<AcceleratorTable> tables;
  return tables;
}

// The high bit means the key is down; the low bit is the toggle state and must not count.
bool Held(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR id) {
  if (!platform::resources::IsProgramInstance(instance)) return nullptr;
  HRSRC found = FindResource(instance, id, RT_ACCELERATOR);
  if (found == nullptr) return nullptr;
  std::vector<ACCEL> entries;
  if (!platform::resources::ParseAccelerators(LockResource(LoadResource(instance, found)),
                                              SizeofResource(instance, found), entries)) {
    return nullptr;
  }
  return Tables().Add<HACCEL>(std::make_shared<AcceleratorTable>(std::move(entries)));
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (entries == nullptr || count <= 0) return nullptr;
  // The vector copies the caller's array, so the caller may free or change it afterwards.
  return Tables().Add<HACCEL>(
      std::make_shared<AcceleratorTable>(std::vector<ACCEL>(entries, entries + count)));
}

BOOL DestroyAcceleratorTable(HACCEL table) { return Tables().Remove(table) ? TRUE : FALSE; }

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  if (msg == nullptr || !IsWindow(hwnd)) return 0;
  auto accelerators = Tables().Find(table);
  if (!accelerators) return 0;
  const HeldModifiers held{Held(VK_CONTROL), Held(VK_SHIFT), Held(VK_MENU)};
  const auto command = accelerators->Match(msg->message, msg->wParam, held);
  if (!command) return 0;
  // The high word 1 marks an accelerator as the source, where a menu gives 0: command 0x0102 is
  // sent as wParam 0x00010102. SendMessage returns only after the window has handled it.
  SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(*command, 1), 0);
  // Nonzero tells the message loop that the key is used up and must not be translated or
  // dispatched as well.
  return 1;
}
