// The distributable folder: laid out by the dist target's script from stand-in payload
// files, then installed end to end by running the real launcher from it with the real
// application manager registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher_run.h"

using setup_test::ReadFile;
using setup_test::Result;
using setup_test::WriteFile;

namespace fs = std::filesystem;

namespace {

// Enough of a PNG file for its size to be read: signature and image header.
std::string PngOfSize(unsigned width, unsigned height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (unsigned value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((value >> shift) & 0xFF);
  }
  return png + std::string("\x08\x06\0\0\0", 5);
}

struct Payload {
  bool tuner;
  bool help;
  std::string icon;  // PNG content; empty for none
};

class DistFolderTest : public testing::Test {
 protected:
  std::string Dist() const { return tree.Root() + "/Tonewise setup"; }

  // Stand-ins for the pieces that may exist, then the script; its result.
  Result MakeDist(const Payload& payload) {
    const std::string built = tree.Root() + "/build";
    WriteFile(built + "/tonewise", "#!/bin/sh\necho tuner\n", 0755);
    WriteFile(built + "/BrightmoorTonewise.htc", "<html>help</html>\n");
    if (!payload.icon.empty()) WriteFile(built + "/icon.png", payload.icon);
    return tree.Run(
        {TONEWISE_CMAKE, "-DDIST_DIR=" + Dist(), "-DLAUNCHER=" TONEWISE_SETUP,
         "-DAPPMGR=" TONEWISE_APPMGR, "-DTUNER=" + (payload.tuner ? built + "/tonewise" : ""),
         "-DHELP=" + built + (payload.help ? "" : "/not yet") + "/BrightmoorTonewise.htc",
         "-DICON=" + built + "/icon.png", "-DDESKTOP=" TONEWISE_DESKTOP_ENTRY, "-DVERSION=1.0",
         "-P", TONEWISE_MAKE_DIST});
  }

  setup_test::TempTree tree;
};

constexpr const char* kIniHead =
    "; What tonewise-appmgr installs: destination under the prefix = file beside this one.\n"
    "[Application]\n"
    "Name=Tonewise\n"
    "Version=1.0\n"
    "\n"
    "[Files]\n";

TEST_F(DistFolderTest, SetupIniNamesExactlyThePayloadThatExists) {
  const struct {
    const char* name;
    Payload payload;
    const char* files;
  } cases[] = {
      {"everything",
       {true, true, PngOfSize(48, 48)},
       "bin/tonewise=tonewise\n"
       "share/applications/tonewise.desktop=tonewise.desktop\n"
       "share/tonewise/BrightmoorTonewise.htc=BrightmoorTonewise.htc\n"
       "share/icons/hicolor/48x48/apps/tonewise.png=tonewise.png\n"},
      // No tuner: no menu entry either; an icon that is not square is no theme size.
      {"no tuner yet",
       {false, true, PngOfSize(32, 16)},
       "share/tonewise/BrightmoorTonewise.htc=BrightmoorTonewise.htc\n"
       "share/pixmaps/tonewise.png=tonewise.png\n"},
      {"tuner only",
       {true, false, ""},
       "bin/tonewise=tonewise\n"
       "share/applications/tonewise.desktop=tonewise.desktop\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove_all(Dist(), ignored);
    fs::remove_all(tree.Root() + "/build", ignored);
    const Result r = MakeDist(c.payload);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(Dist() + "/Setup.ini"), std::string(kIniHead) + c.files);
    EXPECT_TRUE(fs::exists(Dist() + "/tonewise-setup"));
    EXPECT_TRUE(fs::exists(Dist() + "/tonewise-appmgr"));
    EXPECT_EQ(fs::exists(Dist() + "/tonewise"), c.payload.tuner);
    EXPECT_EQ(fs::exists(Dist() + "/tonewise.desktop"), c.payload.tuner);
  }
}

TEST_F(DistFolderTest, RefusesAFolderWithNothingToInstall) {
  const Result r = MakeDist({false, false, ""});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("nothing to install"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Dist() + "/Setup.ini"));
}

TEST_F(DistFolderTest, LauncherInstallsTheTunerFromTheFolder) {
  ASSERT_EQ(MakeDist({true, true, PngOfSize(48, 48)}).exitCode, 0);
  ASSERT_EQ(tree.Run({Dist() + "/tonewise-appmgr", "--register"}).exitCode, 0);

  const Result r = tree.Run({Dist() + "/tonewise-setup"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  // The manager shares the launcher's output and outlives it.
  ASSERT_TRUE(setup_test::WaitForText(tree.Root() + "/stdout", "Tonewise 1.0 installed under"))
      << ReadFile(tree.Root() + "/stdout");

  const std::string prefix = tree.Home() + "/.local";
  EXPECT_EQ(ReadFile(prefix + "/bin/tonewise"), "#!/bin/sh\necho tuner\n");
  EXPECT_EQ(ReadFile(prefix + "/share/applications/tonewise.desktop"),
            ReadFile(TONEWISE_DESKTOP_ENTRY));
  EXPECT_EQ(ReadFile(prefix + "/share/tonewise/BrightmoorTonewise.htc"), "<html>help</html>\n");
  EXPECT_EQ(ReadFile(prefix + "/share/icons/hicolor/48x48/apps/tonewise.png"), PngOfSize(48, 48));
}

}  // namespace
