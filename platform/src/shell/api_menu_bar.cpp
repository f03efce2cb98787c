// SHCreateMenuBar: a bar from a menu-bar resource, or an empty one.
#include <array>

#include "menu_bar_record.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "shell_core.h"

using namespace platform::shell;

namespace {

// The buffer holds at most 255 characters and a terminator, so a longer string is cut. A string
// that can't be loaded gives an empty caption.
std::u16string Caption(HINSTANCE instance, WORD id) {
  std::array<WCHAR, 256> buffer{};
  const int n = LoadString(instance, id, buffer.data(), static_cast<int>(buffer.size()));
  return std::u16string(buffer.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

// The buttons of record `id`; false when it is missing or malformed.
bool ButtonsFromResource(HINSTANCE instance, UINT id, std::vector<BarButton>& out) {
  // A resource number has 16 bits; without this check 0x10005 would be cut to 5 and find a
  // different record.
  if (id > 0xFFFF) return false;
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(static_cast<WORD>(id)), RT_RCDATA);
  if (found == nullptr) return false;
  const void* bytes = LockResource(LoadResource(instance, found));
  MenuBarRecord record;
  if (!ParseMenuBarRecord(bytes, SizeofResource(instance, found), record)) return false;
  for (const MenuBarRecordButton& b : record.buttons) {
    BarButton button;
    button.command = b.command;
    button.enabled = (b.state & TBSTATE_ENABLED) != 0;
    button.separator = (b.style & TBSTYLE_SEP) != 0;
    // A hidden button is dropped here for good, not kept as a disabled one, so it takes no place
    // in the bar.
    if ((b.state & TBSTATE_HIDDEN) != 0) continue;
    if (!button.separator) button.caption = Caption(instance, b.captionId);
    out.push_back(std::move(button));
  }
  return true;
}

}  // namespace

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
  if (info == nullptr || info->cbSize != sizeof(SHMENUBARINFO)) return FALSE;
  // Cleared before the remaining checks, so a later failure leaves the caller with null and not an
  // old handle.
  info->hwndMB = nullptr;
  if (!IsWindow(info->hwndParent)) return FALSE;
  std::vector<BarButton> buttons;
  // The buttons are read before the shell is started, so a missing or malformed record fails
  // without starting it or making a window.
  if ((info->dwFlags & SHCMBF_EMPTYBAR) == 0 &&
      !ButtonsFromResource(info->hInstRes, info->nToolBarId, buttons)) {
    return FALSE;
  }
  Shell& shell = Shell::Get();
  // The first bar a program asks for starts the shell if it isn't running yet.
  if (!shell.Running() && !shell.Start()) return FALSE;
  HWND bar = shell.MakeBar(info->hwndParent, std::move(buttons),
                           (info->dwFlags & SHCMBF_HIDESIPBUTTON) == 0);
  if (bar == nullptr) return FALSE;
  info->hwndMB = bar;
  return TRUE;
}
