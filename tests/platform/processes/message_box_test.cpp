/*
 * Checks the message box without a screen, where it prints to stderr and returns IDOK, and the
 * choice of a BoxIcon from the type bits.
 */
#include "message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/processes.h"
#include "test_support.h"

using platform::processes::BoxIcon;
using platform::processes::IconFor;

namespace {

class HeadlessMessageBox : public testing::Test {
 protected:
  processes_test::ScopedVariable screen{"TONEWISE_SCREEN", "headless"};
};

TEST_F(HeadlessMessageBox, PrintsCaptionKindAndTextOnStderr) {
  processes_test::CapturedStderr captured;
  EXPECT_EQ(MessageBox(nullptr, "Setup could not complete.\nCheck the files.", "Setup",
                       MB_OK | MB_ICONHAND),
            IDOK);
  EXPECT_EQ(MessageBox(nullptr, u"Caf\u00e9 ferm\u00e9.", u"Setup", MB_ICONEXCLAMATION), IDOK);
  // A null caption prints as "Error" and a null text as nothing; the casts choose between the
  // narrow and wide overloads.
  EXPECT_EQ(MessageBox(nullptr, static_cast<LPCSTR>(nullptr), static_cast<LPCSTR>(nullptr), MB_OK),
            IDOK);
  EXPECT_EQ(MessageBox(nullptr, "Done.", "Setup", MB_ICONASTERISK), IDOK);
  // Text() ends the capture before reading, so it comes after the last box.
  EXPECT_EQ(captured.Text(),
            "Setup: error: Setup could not complete.\nCheck the files.\n"
            "Setup: warning: Caf\xc3\xa9 ferm\xc3\xa9.\n"
            "Error: \n"
            "Setup: Done.\n");
}

TEST(MessageBoxIcon, IconBitsAreOneField) {
  struct Case {
    UINT type;
    BoxIcon icon;
  };
  // 0x50 joins the bits of MB_ICONHAND (0x10) and MB_ICONASTERISK (0x40) yet gives None, so
  // testing single bits would fail here.
  const Case cases[] = {
      {MB_OK, BoxIcon::None},
      {MB_ICONHAND, BoxIcon::Error},
      {MB_ICONEXCLAMATION, BoxIcon::Warning},  // holds the stop sign's bit, yet is no stop sign
      {MB_ICONEXCLAMATION | 0x1, BoxIcon::Warning},
      {MB_ICONQUESTION, BoxIcon::Information},
      {MB_ICONASTERISK, BoxIcon::Information},
      {0x50, BoxIcon::None},
  };
  // A failure prints the type in decimal: 0x50 appears as 80.
  for (const Case& c : cases) EXPECT_EQ(IconFor(c.type), c.icon) << c.type;
}

}  // namespace
