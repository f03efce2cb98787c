#include "message_box.h"

#include <SDL.h>

#include <cstdio>

#include "desktop_session.h"
#include "host/utf.h"
#include "platform/processes.h"
#include "platform/wide_string_runtime.h"

namespace platform::processes {
namespace {

Uint32 SdlFlags(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error:
      return SDL_MESSAGEBOX_ERROR;
    case BoxIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    case BoxIcon::None:
    case BoxIcon::Information:
      break;
  }
  return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

BoxIcon IconFor(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return BoxIcon::Error;
    case MB_ICONEXCLAMATION:
      return BoxIcon::Warning;
    case MB_ICONQUESTION:
    case MB_ICONASTERISK:
      return BoxIcon::Information;
    default:
      return BoxIcon::None;
  }
}

void ShowMessageBox(const std::string& text, const std::string& caption, UINT type) {
  // The video library may show a box before (and without) being set up; it blocks until
  // the user has dismissed it.
  if (DesktopReachable() &&
      SDL_ShowSimpleMessageBox(SdlFlags(IconFor(type)), caption.c_str(), text.c_str(), nullptr) ==
          0) {
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

}  // namespace platform::processes

namespace {

constexpr const char* kDefaultCaption = "Error";

}  // namespace

int MessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  platform::processes::ShowMessageBox(text != nullptr ? text : "",
                                      caption != nullptr ? caption : kDefaultCaption, type);
  return IDOK;
}

int MessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  platform::processes::ShowMessageBox(
      text != nullptr ? platform::Utf8FromUtf16(text) : std::string(),
      caption != nullptr ? platform::Utf8FromUtf16(caption) : std::string(kDefaultCaption), type);
  return IDOK;
}
