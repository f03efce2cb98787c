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

bool ShowDesktopBox(const std::string& text, const std::string& caption, UINT type) {
  // The video library may show a box before (and without) being set up; it blocks until
  // the user has dismissed it.
  return DesktopReachable() && SDL_ShowSimpleMessageBox(SdlFlags(IconFor(type)), caption.c_str(),
                                                        text.c_str(), nullptr) == 0;
}

void ShowMessageBox(const std::string& text, const std::string& caption, UINT type) {
  if (ShowDesktopBox(text, caption, type)) return;
  // On a terminal the box's kind is a word, as command-line tools say it: a stop sign is an
  // error, an exclamation mark a warning; a plain or informing box says only its text.
  const char* kind = "";
  switch (IconFor(type)) {
    case BoxIcon::Error:
      kind = "error: ";
      break;
    case BoxIcon::Warning:
      kind = "warning: ";
      break;
    case BoxIcon::None:
    case BoxIcon::Information:
      break;
  }
  std::fprintf(stderr, "%s: %s%s\n", caption.c_str(), kind, text.c_str());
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
