// The launcher's strings and its error text, checked in this process (the string table is
// linked into the tests as it is into the launcher).
#include <gtest/gtest.h>

#include <string>

#include "framework/wide_string.h"
#include "platform/errors.h"
#include "setup_app.h"

namespace {

TEST(SetupStrings, ReadExactlyAsTheLauncherShowsThem) {
  // Spaces and periods as they stand, string 51 broken by one newline character.
  const struct {
    UINT id;
    const char* text;
  } strings[] = {
      {SetupApp::IDS_CAPTION, "Setup"},
      {SetupApp::IDS_FILES_MISSING,
       "Setup could not complete.\nCheck that all the install files (.exe,  .ini., .cab) are in "
       "the same directory before running Setup."},
      {SetupApp::IDS_MANAGER_MISSING,
       "You must install Windows CE Services and Active Sync (Version 3.5) to complete the "
       "installation."},
  };
  for (const auto& s : strings) {
    narrow::WideString loaded;
    EXPECT_EQ(loaded.LoadString(s.id), static_cast<int>(std::string(s.text).size())) << s.id;
    EXPECT_STREQ(loaded.Text(), s.text);
  }
}

TEST(SetupErrorText, IsTheSystemsTextOrOurOwnWhenItHasNone) {
  narrow::WideString text;
  setup::ErrorText(ERROR_ACCESS_DENIED, text);
  EXPECT_STREQ(text.Text(), "Access is denied.");

  // A code of the application range that nothing has given a text.
  setup::ErrorText(0x2000BEEF, text);
  EXPECT_STREQ(text.Text(), "The application manager could not be started (error 536919791).");
}

}  // namespace
