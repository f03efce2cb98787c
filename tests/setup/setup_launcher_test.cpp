// The real tonewise-setup, copied into folders of its own, started as a process against a
// registry in a private configuration folder and a stand-in manager that writes down the
// command line it was given.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "platform/registry.h"

using setup_test::Count;
using setup_test::ReadFile;
using setup_test::Result;
using setup_test::WriteFile;

namespace {

constexpr const char* kManagerKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
constexpr const char* kNoManager =
    "Setup: error: You must install Windows CE Services and Active Sync (Version 3.5) to complete "
    "the "
    "installation.\n";

class LauncherTest : public testing::Test {
 public:
  void SetUp() override { tree.Use(); }

  // A value of the manager's key (null name: the default value, where the launcher looks).
  void StoreManagerValue(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kManagerKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void StoreManagerPath(const std::string& path) {
    StoreManagerValue(nullptr, REG_SZ, path.c_str(), static_cast<DWORD>(path.size() + 1));
  }

  // A copy of the launcher in `folder` (made on the way); its path.
  std::string PlaceLauncher(const std::string& folder) {
    const std::string path = folder + "/tonewise-setup";
    setup_test::CopyFile(TONEWISE_SETUP, path);
    return path;
  }

  // A manager that writes the program name it was started as and each argument in
  // brackets, one a line, into Record(); the file appears whole, once written.
  std::string PlaceStandIn(const std::string& path) {
    WriteFile(path,
              "#!/bin/sh\n"
              "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" +
                  Record() + ".part' && mv '" + Record() + ".part' '" + Record() + "'\n",
              0755);
    return path;
  }
  std::string Record() const { return tree.Root() + "/manager-was-started"; }

  // The manager's record, once it has run (the launcher does not wait for it).
  std::string RecordedStart() const {
    if (!setup_test::WaitForFile(Record())) return "(the manager was not started)";
    return ReadFile(Record());
  }

  setup_test::TempTree tree;
};

// A folder deeper than the 260 characters of the original desktop's paths.
std::string LongFolder(const std::string& root) {
  std::string folder = root;
  for (int i = 0; i < 6; ++i)
    folder += "/a folder name long enough to need several of them " + std::to_string(i);
  return folder;
}

TEST_F(LauncherTest, StartsTheManagerWithTheQuotedSetupIniBesideTheLauncher) {
  const std::string manager = PlaceStandIn(tree.Root() + "/desktop software/app manager");
  StoreManagerPath(manager);
  for (const std::string& folder : {tree.Root() + "/setup files", LongFolder(tree.Root())}) {
    SCOPED_TRACE(folder);
    std::remove(Record().c_str());
    const Result r = tree.Run({PlaceLauncher(folder)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // One argument, spaces and all, naming the Setup.ini in the launcher's own folder.
    EXPECT_EQ(RecordedStart(), manager + "\n[" + folder + "/Setup.ini]\n");
  }
  ASSERT_GT(LongFolder(tree.Root()).size(), 300u);
}

TEST_F(LauncherTest, QuotesTheStoredManagerPathAgainAsItStands) {
  const std::string folder = tree.Root() + "/setup files";
  const std::string launcher = PlaceLauncher(folder);

  // Without spaces the doubled quotes still open and close around the path.
  const std::string plain = PlaceStandIn(tree.Root() + "/appmgr");
  StoreManagerPath("\"" + plain + "\"");
  Result r = tree.Run({launcher});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(RecordedStart(), plain + "\n[" + folder + "/Setup.ini]\n");

  // With a space, the stored quotes meet the added ones and the path is cut at the space:
  // had the launcher taken the stored quotes off, this manager would have started.
  std::remove(Record().c_str());
  const std::string spaced = PlaceStandIn(tree.Root() + "/manager dir/appmgr");
  StoreManagerPath("\"" + spaced + "\"");
  r = tree.Run({launcher});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "Setup: warning: The system cannot find the file specified.\n");
}

struct Failure {
  const char* name;
  // Fills in the registry and the manager's file for the case, below the tree's root.
  void (*arrange)(LauncherTest& test, const std::string& root);
  const char* message;
};

// The listing and CTest's test names show the value as this prints it: its name, the
// same in every build (left to itself the printer dumps the bytes, pointers and all).
void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }

class LauncherFailureTest : public LauncherTest, public testing::WithParamInterface<Failure> {};

const Failure kFailures[] = {
    {"MissingKey", [](LauncherTest&, const std::string&) {}, kNoManager},
    {"KeyWithoutDefaultValue",
     [](LauncherTest& t, const std::string& root) {
       // A manager stored under a name is still not where the launcher looks.
       const std::string path = t.PlaceStandIn(root + "/appmgr");
       t.StoreManagerValue("Path", REG_SZ, path.c_str(), static_cast<DWORD>(path.size() + 1));
     },
     kNoManager},
    {"NumberInsteadOfPath",
     [](LauncherTest& t, const std::string&) {
       const DWORD number = 42;
       t.StoreManagerValue(nullptr, REG_DWORD, &number, sizeof number);
     },
     kNoManager},
    {"EmptyPath",
     [](LauncherTest& t, const std::string&) { t.StoreManagerValue(nullptr, REG_SZ, "", 1); },
     kNoManager},
    {"ManagerFileMissing",
     [](LauncherTest& t, const std::string& root) { t.StoreManagerPath(root + "/CEAppMgr.exe"); },
     "Setup: warning: The system cannot find the file specified.\n"},
    {"ManagerFolderMissing",
     [](LauncherTest& t, const std::string& root) {
       t.StoreManagerPath(root + "/no such folder/appmgr");
     },
     "Setup: warning: The system cannot find the path specified.\n"},
    {"ManagerNotExecutable",
     [](LauncherTest& t, const std::string& root) {
       WriteFile(root + "/appmgr", "#!/bin/sh\n", 0644);
       t.StoreManagerPath(root + "/appmgr");
     },
     "Setup: warning: Access is denied.\n"},
};

TEST_P(LauncherFailureTest, ShowsOneMessageAndExitsWithZero) {
  const Failure& failure = GetParam();
  failure.arrange(*this, tree.Root());
  const Result r = tree.Run({PlaceLauncher(tree.Root() + "/setup files")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, failure.message);
  EXPECT_EQ(Count(r.err, "Setup: "), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherFailureTest, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
