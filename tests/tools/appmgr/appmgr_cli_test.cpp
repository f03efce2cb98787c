// The real tonewise-appmgr against a temporary payload folder and prefix.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "private_home.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends and NUL bytes as stored, so the tests compare exact bytes. A file
// that cannot be opened reads as an empty string, which then fails the comparison instead of
// stopping the test.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary that closes at the end of its statement, so the content is on disk
// before the mode is set. The separate chmod is needed because the umask can narrow the mode of a
// new file and an existing file keeps the one it had.
void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  chmod(path.c_str(), mode);
}

// The mask drops the file type bits and keeps the permissions with the set-id and sticky bits. If
// stat fails, the zeroed struct gives 0, which equals none of the modes the tests expect.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// A changed number means that another file has taken the name, even when its content is the same.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

// Every file below `folder`, relative to it, sorted; hidden temporary files included.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ignored;
  // A missing folder counts as empty, so a test can ask about a prefix that was never created.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
    // Folders are left out, so an empty one does not show in the result.
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
  }
  // Directory iteration has no set order; sorting lets the tests compare with a fixed list.
  std::sort(files.begin(), files.end());
  return files;
}

using Result = test_support::Finished;

// Lays out a payload folder with its ini, a prefix path and a home for the manager, and runs the
// real program on them. Googletest builds a new fixture for each test, so nothing installed by one
// test is there for the next. SetUp does not create the prefix, so a test that finds it missing
// afterwards has shown that nothing was installed.
class AppmgrTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.Valid());
    root = tree.Root().string();
    payload = root + "/setup files";  // a space, as a user's download folder may have
    prefix = root + "/prefix";
    home = tree.Home().string();
    // The payload modes 0700, 0600 and 0664 differ from the installed 0755 and 0644, so a plain
    // copy of the mode would be noticed.
    WriteFile(payload + "/tonewise", "#!/bin/sh\necho tuner\n", 0700);
    WriteFile(payload + "/Tuner.htc", "<html>help</html>\n", 0600);
    // The length is given because the text ends in two NUL bytes; without it the string would stop
    // after the eighth byte.
    WriteFile(payload + "/tonewise.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 0644);
    WriteFile(payload + "/tonewise.desktop", "[Desktop Entry]\nName=Tonewise\n", 0664);
    WriteIni(kGoodIni);
  }

  static constexpr const char* kGoodIni =
      "; Tonewise for the current user\r\n"
      "[Application]\r\n"
      "Name = Tonewise\r\n"
      "Version=1.0\r\n"
      "\r\n"
      "[Files]\r\n"
      "bin/tonewise = tonewise\r\n"
      "share/tonewise/Tuner.htc=Tuner.htc\r\n"
      "share/icons/hicolor/48x48/apps/tonewise.png=tonewise.png\r\n"
      "share/applications/tonewise.desktop=./tonewise.desktop\r\n";

  void WriteIni(const std::string& text) { WriteFile(Ini(), text); }
  std::string Ini() const { return payload + "/Setup.ini"; }

  // The program's path comes first, as argv[0], and each argument stays an entry of its own.
  Result Run(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{TONEWISE_APPMGR};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return tree.Run(argv);
  }

  // Run returns the exit code with both output streams, so a test can install again and compare
  // the reports.
  Result Install() const { return Run({"--prefix", prefix, Ini()}); }

  // The manager's home, with the installer's payload and the prefix beside it.
  test_support::PrivateHome tree{"tw-appmgr"};
  std::string root, payload, prefix, home;
};

TEST_F(AppmgrTest, InstallsEveryFileWithItsModeAndReportsProgress) {
  const Result r = Install();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The whole output is compared, so an extra line, another order or a wrong count fails the test.
  EXPECT_EQ(r.out, "Installed " + prefix +
                       "/bin/tonewise (1/4)\n"
                       "Installed " +
                       prefix +
                       "/share/tonewise/Tuner.htc (2/4)\n"
                       "Installed " +
                       prefix +
                       "/share/icons/hicolor/48x48/apps/tonewise.png (3/4)\n"
                       "Installed " +
                       prefix +
                       "/share/applications/tonewise.desktop (4/4)\n"
                       "Tonewise 1.0 installed under " +
                       prefix + "\n");
  EXPECT_EQ(FilesBelow(prefix),
            (std::vector<std::string>{"bin/tonewise", "share/applications/tonewise.desktop",
                                      "share/icons/hicolor/48x48/apps/tonewise.png",
                                      "share/tonewise/Tuner.htc"}));  // no temporary files left
  EXPECT_EQ(ReadFile(prefix + "/bin/tonewise"), "#!/bin/sh\necho tuner\n");
  EXPECT_EQ(ReadFile(prefix + "/share/icons/hicolor/48x48/apps/tonewise.png"),
            std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  // Executable stays executable; everything is readable by all, whatever the payload had.
  EXPECT_EQ(ModeOf(prefix + "/bin/tonewise"), 0755u);
  // The payload's 0600 gains read permission for group and others, while the desktop file's 0664
  // below loses its group write permission.
  EXPECT_EQ(ModeOf(prefix + "/share/tonewise/Tuner.htc"), 0644u);
  EXPECT_EQ(ModeOf(prefix + "/share/applications/tonewise.desktop"), 0644u);
}

// Three installs into one prefix: the first fills it, the second finds nothing to do, and the
// third follows a change to one file's content and to another's mode.
TEST_F(AppmgrTest, SecondRunIsUpToDateAndOnlyChangedFilesAreReplaced) {
  ASSERT_EQ(Install().exitCode, 0);
  // Taken before the second run, to tell a file left in place from an equal one put there anew.
  const ino_t program = InodeOf(prefix + "/bin/tonewise");

  const Result again = Install();
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "Up to date " + prefix +
                           "/bin/tonewise (1/4)\n"
                           "Up to date " +
                           prefix +
                           "/share/tonewise/Tuner.htc (2/4)\n"
                           "Up to date " +
                           prefix +
                           "/share/icons/hicolor/48x48/apps/tonewise.png (3/4)\n"
                           "Up to date " +
                           prefix +
                           "/share/applications/tonewise.desktop (4/4)\n"
                           "Tonewise 1.0 is already installed under " +
                           prefix + "\n");
  EXPECT_EQ(InodeOf(prefix + "/bin/tonewise"), program);  // not even rewritten

  // Changes the source side, so the installed copy is out of date by content.
  WriteFile(payload + "/Tuner.htc", "<html>better help</html>\n", 0600);
  // Changes the installed side: the content still matches the payload, but 0700 is not the 0755
  // that the install gives.
  chmod((prefix + "/bin/tonewise").c_str(), 0700);  // a changed mode counts as a change
  const Result third = Install();
  ASSERT_EQ(third.exitCode, 0) << third.err;
  EXPECT_NE(third.out.find("Installed " + prefix + "/bin/tonewise (1/4)"), std::string::npos);
  EXPECT_NE(third.out.find("Installed " + prefix + "/share/tonewise/Tuner.htc (2/4)"),
            std::string::npos);
  // The desktop file was not touched, so it is still reported as up to date in the same run that
  // replaces the other two.
  EXPECT_NE(third.out.find("Up to date " + prefix + "/share/applications/tonewise.desktop (4/4)"),
            std::string::npos);
  EXPECT_EQ(ReadFile(prefix + "/share/tonewise/Tuner.htc"), "<html>better help</html>\n");
  EXPECT_EQ(ModeOf(prefix + "/bin/tonewise"), 0755u);
}

// Without --prefix the files go below .local in the home that the fixture's tree provides.
TEST_F(AppmgrTest, DefaultPrefixIsTheLocalFolderOfHome) {
  const Result r = Run({Ini()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(home + "/.local/bin/tonewise"), "#!/bin/sh\necho tuner\n");
  EXPECT_NE(r.out.find("installed under " + home + "/.local\n"), std::string::npos);
}

struct BadIni {
  // Becomes the last part of the test's name, so it has to be unique in the list and made of
  // letters and digits.
  const char* name;
  std::string files;     // the [Files] section's lines (after a good [Application])
  std::string expected;  // in stderr; "@" stands for the ini's path
};

// The listing and CTest's test names show the value as this prints it: its name, the
// same in every build (left to itself the printer dumps the bytes, pointers and all).
void PrintTo(const BadIni& c, std::ostream* os) { *os << c.name; }

// Joins the fixture's folders and helpers with one BadIni per test, which GetParam returns.
class AppmgrBadIni : public AppmgrTest, public testing::WithParamInterface<BadIni> {};

TEST_P(AppmgrBadIni, FailsClearlyAndInstallsNothing) {
  const BadIni& c = GetParam();
  // This file really exists, so the row with the source "../outside" is refused for where it leads
  // and not because nothing is there.
  WriteFile(root + "/outside", "secret");
  WriteIni("[Application]\nName=Tonewise\nVersion=1.0\n[Files]\nbin/tonewise=tonewise\n" + c.files);
  const Result r = Install();
  EXPECT_EQ(r.exitCode, 1);
  std::string expected = c.expected;
  // The rows are built before any fixture exists and cannot know the temporary path, so the mark
  // is replaced here. A row may give just the start of a message, since the check looks for it
  // anywhere in the error output.
  if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, Ini());
  EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(prefix)) << "something was installed";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, AppmgrBadIni,
    testing::Values(
        BadIni{"LineWithoutEquals", "just some words\n", "@:6: expected NAME=VALUE"},
        BadIni{"DestinationWithDotDot", "../escape=Tuner.htc\n", "@:6: destination \"../escape\""},
        BadIni{"DestinationDotDotInside", "bin/../../escape=Tuner.htc\n", "@:6: destination"},
        BadIni{"AbsoluteDestination", "/tmp/tw-escape=Tuner.htc\n", "@:6: destination"},
        BadIni{"SourceOutsideTheFolder", "bin/outside=../outside\n", "@:6: source \"../outside\""},
        BadIni{"AbsoluteSource", "bin/outside=/etc/hostname\n", "@:6: source"},
        BadIni{"SameDestinationTwice", "bin//./tonewise=Tuner.htc\n",
               "@:6: destination \"bin/tonewise\" is given twice"},
        BadIni{"UnknownSection", "[Registry]\n", "@:6: unknown section [Registry]"},
        BadIni{"SourceIsAFolder", "share/x=.\n", "@:6: source"},
        BadIni{"EmptySource", "share/x=\n", "@:6: source"}),
    [](const testing::TestParamInfo<BadIni>& info) { return std::string(info.param.name); });

TEST_F(AppmgrTest, MissingSourceIsNamedWithItsLineAndFolder) {
  WriteIni(
      "[Application]\nName=Tonewise\nVersion=1.0\n[Files]\nbin/tonewise=tonewise\n"
      "bin/extra=extra\n");
  const Result r = Install();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(Ini() + ":6: the file " + payload + "/extra is missing"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(prefix));
}

// A package installs its own files only: a source that is a link, or that a linked folder
// leads out of the package's folder, is refused by its line before anything is written
// (else a private file the link points at would be copied out with the package's mode).
TEST_F(AppmgrTest, ALinkedSourceIsRefusedWithItsLine) {
  WriteFile(root + "/private/secret", "not for the package\n", 0600);
  WriteFile(payload + "/inside", "a file of the package\n");
  fs::create_symlink(root + "/private/secret", payload + "/secret");
  // This link's target is inside the payload, and it is refused all the same, so being a link is
  // enough.
  fs::create_symlink("inside", payload + "/alias");
  // Here the source named in the ini is a plain file and the link is the folder above it, so the
  // complaint names the place it leads to.
  fs::create_symlink(root + "/private", payload + "/linked");
  struct Case {
    const char* source;
    std::string complaint;
  };
  const Case cases[] = {
      {"secret", payload + "/secret is a symbolic link"},
      {"alias", payload + "/alias is a symbolic link"},
      {"linked/secret", payload + "/linked/secret leads to " + root +
                            "/private/secret, outside the folder of " + Ini()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    WriteIni(std::string("[Application]\nName=Tonewise\nVersion=1.0\n[Files]\n"
                         "bin/tonewise=tonewise\nshare/x=") +
             c.source + "\n");
    const Result r = Install();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(Ini() + ":6: " + c.complaint), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(prefix));
  }
}

TEST_F(AppmgrTest, IncompleteDescriptionsAreRefused) {
  // The first three cases lack something that no single line is to blame for, so they are matched
  // by their words alone; the others also give the line.
  const std::pair<std::string, std::string> cases[] = {
      {"[Files]\nbin/tonewise=tonewise\n", "has no Name"},
      {"[Application]\nName=Tonewise\n[Files]\nbin/tonewise=tonewise\n", "has no Version"},
      {"[Application]\nName=Tonewise\nVersion=1.0\n[Files]\n", "names no file"},
      {"Name=Tonewise\n", ":1: \"Name=Tonewise\" comes before any section"},
      {"[Application]\nName=Tonewise\nName=Other\n", ":3: Name is given twice"},
      {"[Application]\nTitle=Tonewise\n", ":2: unknown property \"Title\""},
  };
  for (const auto& [text, expected] : cases) {
    WriteIni(text);
    const Result r = Install();
    EXPECT_EQ(r.exitCode, 1) << text;
    EXPECT_NE(r.err.find(expected), std::string::npos) << text << r.err;
  }
  // One check after the loop covers all the cases, because nothing in between removes the prefix.
  EXPECT_FALSE(fs::exists(prefix));
}

TEST_F(AppmgrTest, UnreadableIniIsReported) {
  // Missing; a folder; a path through a plain file; a name longer than any the file
  // system keeps. (Not a file without read permission: that stops no superuser, and the
  // tests run as root.)
  WriteFile(root + "/plain", kGoodIni);
  const std::string unreadable[] = {root + "/no such Setup.ini", payload, root + "/plain/Setup.ini",
                                    root + "/" + std::string(NAME_MAX + 1, 'S') + ".ini"};
  for (const std::string& ini : unreadable) {
    const Result r = Run({"--prefix", prefix, ini});
    EXPECT_EQ(r.exitCode, 1) << ini;
    EXPECT_NE(r.err.find("cannot read " + ini), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(prefix));
}

TEST_F(AppmgrTest, AFileThatCannotBePlacedLeavesNoPartialCopy) {
  // A folder where the help file should go: the program is installed before it, the help
  // file cannot be, and nothing half-written is left beside it.
  fs::create_directories(prefix + "/share/tonewise/Tuner.htc");
  const Result r = Install();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Installed " + prefix + "/bin/tonewise (1/4)"), std::string::npos);
  EXPECT_NE(r.err.find(Ini() + ":8: cannot install " + prefix + "/share/tonewise/Tuner.htc"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("incomplete"), std::string::npos);
  // The folder made above is still there but is not listed, since FilesBelow reports no folders; a
  // leftover temporary file would appear here.
  EXPECT_EQ(FilesBelow(prefix), std::vector<std::string>{"bin/tonewise"});

  // A file where a folder should be.
  fs::remove_all(prefix);
  WriteFile(prefix + "/share", "not a folder");
  const Result blocked = Install();
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_NE(blocked.err.find("cannot create the folder " + prefix + "/share/tonewise"),
            std::string::npos)
      << blocked.err;
  // The program is in place again because its line comes first, and the blocking file has not been
  // replaced by a folder.
  EXPECT_EQ(FilesBelow(prefix), (std::vector<std::string>{"bin/tonewise", "share"}));
}

TEST_F(AppmgrTest, RegisterStoresItsOwnPathWhereTheLauncherLooks) {
  const Result r = Run({"--register"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // realpath needs a buffer of PATH_MAX bytes. It resolves links and relative parts, so the test
  // expects the registry to hold the resolved path and not the spelling used to start the program.
  char self[PATH_MAX];
  ASSERT_NE(realpath(TONEWISE_APPMGR, self), nullptr);

  tree.Use();  // this process reads the registry the manager wrote
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE,
                         "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  char value[PATH_MAX] = {};
  // Goes in as the size of the buffer and comes back as the number of bytes stored.
  DWORD size = sizeof value;
  DWORD type = 0;
  // A null value name reads the key's default value. This is an EXPECT so that a failure still
  // reaches the RegCloseKey below.
  EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(value, self);
  EXPECT_NE(r.out.find(self), std::string::npos);
}

TEST_F(AppmgrTest, UsageMistakesExitWithOne) {
  // In order: no ini, two inis, an option without its value, an empty value, an unknown option,
  // and --register combined with an ini or a prefix.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {Ini(), Ini()},
      {"--prefix"},
      {"--prefix=", Ini()},
      {"--bogus", Ini()},
      {"--register", Ini()},
      {"--register", "--prefix", prefix},
  };
  for (const auto& arguments : cases) {
    const Result r = Run(arguments);
    EXPECT_EQ(r.exitCode, 1) << arguments.size();
    EXPECT_NE(r.err.find("usage: tonewise-appmgr"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(prefix));
  // Asking for help is not a mistake, so it ends with 0.
  EXPECT_EQ(Run({"--help"}).exitCode, 0);
}

}  // namespace
