#pragma once
// The registration record of one window class. A record that registered its class
// unregisters it when it goes; one that found the class already registered leaves it be.
#include "platform/types.h"
#include "platform/windows.h"

class WindowClass {
 public:
  // Fills the class description: no extra bytes, the application's instance, the standard
  // arrow cursor, no icon, background or menu.
  WindowClass(LPCWSTR className, WNDPROC procedure, UINT classStyle);
  ~WindowClass();
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;

  // True when the class exists afterwards: either registered now (the atom is kept, so
  // this record unregisters it later) or found already registered for the application's
  // instance (its description is read into the record; the atom stays 0).
  bool Register();

  void SetBackground(HBRUSH brush) { description.hbrBackground = brush; }
  const WNDCLASS& Description() const { return description; }
  LPCWSTR ClassName() const { return description.lpszClassName; }
  ATOM Atom() const { return atom; }

 private:
  WNDCLASS description{};
  ATOM atom = 0;
};
