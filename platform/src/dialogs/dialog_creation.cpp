// Making a dialog from its template: the dialog window, then each control in template order
// (which is also the tab order), the template font to each, and WM_INITDIALOG.
#include <string>

#include "dialog_font.h"
#include "dialog_window.h"
#include "host/controls.h"
#include "host/resource_formats.h"
#include "platform/controls.h"
#include "platform/resources.h"

namespace platform::dialogs {
namespace {

using resources::DialogItemTemplate;
using resources::DialogTemplate;

// A template given only by its address is read no further than this; a well-formed one
// ends long before.
constexpr std::size_t kLongestTemplate = 1 << 20;

// Builds a dialog from template bytes supplied by address or found as a resource. Both entry
// points end in CreateFromTemplate, which parses the template, makes the font, creates the hidden
// dialog window and its controls, sends WM_INITDIALOG and only then shows the window. The font's
// base units turn template coordinates into pixels. Messages sent along the way can run code that
// destroys the dialog, so its handle is checked again between steps.
struct PixelRect {
  int x, y, width, height;
};

PixelRect ToPixels(const DialogUnits& u, short x, short y, short cx, short cy) {
  return PixelRect{u.ToPixelsX(x), u.ToPixelsY(y), u.ToPixelsX(cx), u.ToPixelsY(cy)};
}

// A template may name the class by atom or by string. Class names ignore case, so a copy is raised
// to capitals, ASCII letters only, before comparing.
bool IsButtonClass(const resources::NameOrOrdinal& c) {
  if (c.isOrdinal) return c.ordinal == resources::kButtonClassAtom;
  std::u16string upper = c.name;
  for (char16_t& ch : upper) {
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
  }
  return upper == u"BUTTON";
}

// The first default push button of the template, else IDOK.
int DefaultId(const DialogTemplate& t) {
  for (const DialogItemTemplate& item : t.items) {
    // The button type is a value within BS_TYPEMASK and not a single flag, so the masked bits are
    // compared as a whole.
    if (IsButtonClass(item.windowClass) && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return item.id;
    }
  }
  return IDOK;
}

HWND CreateItem(HWND hDlg, HINSTANCE instance, const DialogItemTemplate& item,
                const DialogUnits& units) {
  const LPCWSTR className = item.windowClass.isOrdinal ? MAKEINTATOM(item.windowClass.ordinal)
                                                       : item.windowClass.name.c_str();
  // A picture's resource number reaches the control as its text: 0xFFFF, then the number.
  std::u16string text;
  if (item.text.isOrdinal) {
    // A number of 101 becomes the two characters 0xFFFF and 101, the form in which the static
    // control looks for its picture at WM_CREATE.
    text = {char16_t{0xFFFF}, static_cast<char16_t>(item.text.ordinal)};
  } else {
    text = item.text.name;
  }
  const PixelRect r = ToPixels(units, item.x, item.y, item.cx, item.cy);
  // The pointer leads into the parsed template, which lives only as long as CreateFromTemplate
  // runs; a control that needs the data later must copy it during creation.
  LPVOID creationData =
      item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
  // WS_CHILD is forced on because the menu argument means a control id only for a child window.
  return CreateWindowEx(
      item.exStyle, className, text.c_str(), item.style | WS_CHILD, r.x, r.y, r.width, r.height,
      hDlg, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)), instance, creationData);
}

HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& t, const DialogFont& font,
                        HWND parent, DLGPROC dialogProc, LPARAM param) {
  const PixelRect r = ToPixels(font.units, t.x, t.y, t.cx, t.cy);
  // The procedure cannot be passed as a creation parameter, since that place holds param.
  // DefDlgProc picks it up at WM_CREATE, so the dialog procedure already sees that message.
  ExpectDialogProc(dialogProc);
  HWND hDlg =
      CreateWindowEx(t.exStyle, kDialogClassName, t.title.c_str(), t.style & ~WS_VISIBLE, r.x, r.y,
                     r.width, r.height, parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
  // Clears the procedure if creation failed before WM_CREATE, so that a later dialog cannot pick
  // it up.
  ExpectDialogProc(nullptr);
  return hDlg;
}

HWND CreateFromTemplate(HINSTANCE instance, const void* bytes, std::size_t size, HWND parent,
                        DLGPROC dialogProc, LPARAM param) {
  DialogTemplate t;
  // Parsing comes first, so a malformed template fails before any window or font exists.
  if (!resources::ParseDialogTemplate(bytes, size, t)) return nullptr;
  if (!RegisterDialogClass() || !controls::RegisterControlClasses()) return nullptr;

  const DialogFont font = MakeDialogFont(t);
  HWND hDlg = CreateDialogWindow(instance, t, font, parent, dialogProc, param);
  if (hDlg == nullptr) {
    // No window owns the font yet, so it is freed here. Once StoreDialogData has run, the dialog's
    // WM_DESTROY does that, and the later failure paths leave the font alone.
    DeleteObject(font.font);
    return nullptr;
  }
  // Must come before the controls and WM_INITDIALOG, so that handlers asking for the font, base
  // units or default button get an answer.
  StoreDialogData(hDlg, font.font, font.units, DefaultId(t));
  if (t.hasFont) SendMessage(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);

  for (const DialogItemTemplate& item : t.items) {
    if (!IsWindow(hDlg)) return nullptr;
    HWND control = CreateItem(hDlg, instance, item, font.units);
    if (control == nullptr) {
      // One control that cannot be created fails the whole dialog; destroying the window takes the
      // controls made so far with it.
      DestroyWindow(hDlg);
      return nullptr;
    }
    if (t.hasFont) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.font), FALSE);
  }
  if (!IsWindow(hDlg)) return nullptr;

  HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE);
  const LRESULT setFocus = SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(hDlg)) return nullptr;
  // A FALSE answer means the dialog procedure has placed the focus itself. The control is checked
  // too, as WM_INITDIALOG may have destroyed it.
  if (setFocus != 0 && first != nullptr && IsWindow(first)) SetFocus(first);
  if ((t.style & WS_VISIBLE) != 0) ShowWindow(hDlg, SW_SHOW);
  // Showing the window sends messages as well, so the handle is checked a last time.
  return IsWindow(hDlg) ? hDlg : nullptr;
}

}  // namespace
}  // namespace platform::dialogs

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent,
                               DLGPROC dialogProc, LPARAM param) {
  if (dialogTemplate == nullptr) return nullptr;
  return platform::dialogs::CreateFromTemplate(
      instance, dialogTemplate, platform::dialogs::kLongestTemplate, parent, dialogProc, param);
}

HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                       LPARAM param) {
  HRSRC found = FindResource(instance, templateName, RT_DIALOG);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = LockResource(loaded);
  if (bytes == nullptr) return nullptr;
  // A resource knows its size, so parsing is bounded by that and not by kLongestTemplate.
  return platform::dialogs::CreateFromTemplate(instance, bytes, SizeofResource(instance, found),
                                               parent, dialogProc, param);
}
