// The socket folder keeps other users away from our windows: it must be ours, private and
// real, or nothing listens or is asked there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "host/peers.h"
#include "private_home.h"
#include "socket_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::peers::PrepareSocketFolder;

// Folders are made in the private home's runtime folder, which is XDG_RUNTIME_DIR.
class SocketFolderTest : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns from SetUp with a fatal failure, and gtest then skips the test body, so no
  // test touches a folder outside a valid home.
  void SetUp() override {
    ASSERT_TRUE(home.Valid());
    home.Use();
    root = home.Run().string();
  }
  test_support::PrivateHome home{"tw-folder"};
  std::string root;
};

TEST_F(SocketFolderTest, MadeWithOwnerOnlyAccessWhateverTheUmask) {
  // A umask of 0777 strips every permission bit from a newly made folder, so mkdir's mode alone
  // cannot give 0700. The umask belongs to the whole process and is put back before the first
  // ASSERT can leave the test.
  const mode_t old = ::umask(0777);
  std::string reason;
  const std::string made = PrepareSocketFolder(root + "/tonewise", reason);
  ::umask(old);
  ASSERT_EQ(made, root + "/tonewise") << reason;
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link at this path would fail the S_ISDIR check
  // below.
  ASSERT_EQ(::lstat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 07777 keeps the setuid, setgid and sticky bits, so 01700 would fail here as well as
  // 0755.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  // A second look at the same folder accepts it as it is.
  EXPECT_EQ(PrepareSocketFolder(made, reason), made);
}

TEST_F(SocketFolderTest, FoldersThatOthersCouldReachAreRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    bool needsRoot;
  };
  const Case cases[] = {
      {"open to the group and others",
       [](const std::string& p) {
         // create_directory is subject to the umask; the chmod after it fixes the exact bits for
         // the case.
         fs::create_directory(p);
         ::chmod(p.c_str(), 0755);
       },
       false},
      {"writable by others",
       [](const std::string& p) {
         fs::create_directory(p);
         ::chmod(p.c_str(), 0703);
       },
       false},
      {"sticky and private otherwise",
       [](const std::string& p) {
         fs::create_directory(p);
         ::chmod(p.c_str(), 01700);
       },
       false},
      {"a symbolic link to a private folder",
       [this](const std::string& p) {
         // The target would pass by itself, with the right owner and mode, so only the link can be
         // the ground for refusal.
         fs::create_directory(root + "/real");
         ::chmod((root + "/real").c_str(), 0700);
         fs::create_directory_symlink(root + "/real", p);
       },
       false},
      {"a plain file", [](const std::string& p) { std::fclose(std::fopen(p.c_str(), "w")); },
       false},
      {"owned by another user",
       [](const std::string& p) {
         fs::create_directory(p);
         ::chmod(p.c_str(), 0700);
         // This case runs only as root, whose id 0 differs from 65534. With the mode at 0700, the
         // owner is all that is left to refuse.
         [[maybe_unused]] int r = ::chown(p.c_str(), 65534, 65534);
       },
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) continue;
    const std::string path = root + "/case" + std::to_string(n++);
    c.make(path);
    std::string reason;
    EXPECT_EQ(PrepareSocketFolder(path, reason), "") << c.what;
    // The text must say "refusing", so an empty result from some other failure does not pass.
    EXPECT_NE(reason.find("refusing"), std::string::npos) << c.what << ": " << reason;
  }
}

TEST_F(SocketFolderTest, NoEndpointAndNoSearchInARefusedFolder) {
  // StartEndpoint takes no path, so the bad folder must sit where the lookup goes: "tonewise"
  // under XDG_RUNTIME_DIR.
  fs::create_directory(root + "/tonewise");
  ::chmod((root + "/tonewise").c_str(), 0755);
  std::string reason;
  EXPECT_EQ(platform::peers::StartEndpoint(&reason), nullptr);
  EXPECT_NE(reason.find("refusing"), std::string::npos) << reason;
  EXPECT_TRUE(fs::is_empty(root + "/tonewise"));
  // SocketFolder yields nothing for a refused folder, while SocketFolderPath, tested below, yields
  // a path even for one that need not exist.
  EXPECT_EQ(platform::peers::SocketFolder(), "");
}

TEST_F(SocketFolderTest, RuntimeFolderComesFromTheEnvironmentOrTmp) {
  // With user id 1000 this is /tmp/tonewise-1000, so users who share /tmp get different names.
  const std::string fallback = "/tmp/tonewise-" + std::to_string(::geteuid());
  struct Case {
    const char* value;  // null: unset
    std::string expected;
  };
  const Case cases[] = {
      {"/run/user/1234", "/run/user/1234/tonewise"},
      {nullptr, fallback},
      {"relative/dir", fallback},
      {"", fallback},
  };
  for (const Case& c : cases) {
    if (c.value != nullptr) {
      ::setenv("XDG_RUNTIME_DIR", c.value, 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    EXPECT_EQ(platform::peers::SocketFolderPath(), c.expected) << (c.value ? c.value : "unset");
  }
}

}  // namespace
