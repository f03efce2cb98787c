// Read by windres before each script in the comparison test: the system's names, which
// tw-rc knows without an #include, and IDC_STATIC, which only resource editors' headers
// define.
#include <commctrl.h>
#include <windows.h>
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
