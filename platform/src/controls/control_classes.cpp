// Registration of the built-in control classes. It runs from a static initialiser of this
// file, which the library's link options pull into every program that links it, so that
// GetClassInfo and CreateWindowEx find STATIC even in a program that never makes a dialog.
#include "control_procs.h"
#include "host/controls.h"
#include "host/windows.h"
#include "platform/controls.h"
#include "platform/windows.h"

namespace platform::controls {
namespace {

struct ClassSpec {
  const WCHAR* name;
  WNDPROC proc;
  UINT style;
};

bool Exists(const WCHAR* name) {
  WNDCLASS wc{};
  return GetClassInfo(nullptr, name, &wc) != FALSE;
}

bool RegisterAll() {
  const ClassSpec specs[] = {
      {WC_STATIC, StaticProc, CS_DBLCLKS | CS_PARENTDC},
      {WC_BUTTON, ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW},
      {WC_COMBOBOX, ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW},
      {kComboListClass, ComboListProc, CS_DBLCLKS},
      {PROGRESS_CLASS, ProgressProc, CS_HREDRAW | CS_VREDRAW},
      {TRACKBAR_CLASS, TrackbarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
  };
  bool all = true;
  for (const ClassSpec& spec : specs) {
    // One registered before (by another copy of this code, say) serves as well.
    if (!platform::windows::RegisterSystemClass(spec.name, spec.proc, spec.style, 0) &&
        !Exists(spec.name)) {
      all = false;
    }
  }
  return all;
}

}  // namespace

bool RegisterControlClasses() {
  static const bool registered = RegisterAll();
  return registered;
}

}  // namespace platform::controls

// Named in the library's link options so that the linker always keeps this file.
extern "C" {
extern const bool tw_platform_controls_registered;
const bool tw_platform_controls_registered = platform::controls::RegisterControlClasses();
}
