// Registrations for the wake-up event: what the file holds after each call.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/notify.h"
#include "platform/errors.h"
#include "platform/kernel.h"
#include "platform/notify.h"
#include "private_home.h"
#include "within_deadline.h"

namespace {

namespace fs = std::filesystem;

// Adds and withdraws program paths through CeRunAppAtEvent inside a private home, then checks the
// outcome in two ways: the raw text of the list, and the entries WakeupRegistrations reads back.
// The list is a text file with one path per line; NOTIFICATION_EVENT_WAKEUP adds a path and
// NOTIFICATION_EVENT_NONE withdraws it. SetUp only works out the names, so a test that puts
// something in the list's place first creates the folder itself. Refused calls are judged by their
// FALSE result together with the last error or a warning on stderr.
class WakeupRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.Valid());
    home.Use();
    folder = home.Settings().string();
    file = folder + "/wakeup";
  }
  // A missing file gives an empty string, just as an empty one does, so a test that cares about
  // the difference asks fs::exists instead.
  std::string Contents() const {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  test_support::PrivateHome home{"tw-wakeup"};
  std::string folder;
  std::string file;
};

// Something other than a file in the list's place is neither waited on nor replaced.
TEST_F(WakeupRegistrationTest, APipeOrFolderInPlaceOfTheListNeitherHangsNorIsReplaced) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a folder", [&] { fs::create_directory(file); }},
  };
  for (const auto& [kind, make] : cases) {
    SCOPED_TRACE(kind);
    // mkfifo and create_directory make no parent folders, so the settings folder has to be there
    // first.
    fs::create_directories(folder);
    make();
    testing::internal::CaptureStderr();
    // Both start with values the checks below reject, so a call that never stored its result
    // cannot pass.
    std::vector<std::string> registered{"not read"};
    BOOL added = TRUE;
    // Opening a named pipe for reading normally blocks until a writer opens it. The second
    // callable opens the writing end, which lets a stuck open return.
    EXPECT_TRUE(within_deadline::Finishes(
        [&] {
          registered = platform::notify::WakeupRegistrations();
          added = CeRunAppAtEvent(u"/opt/tw/tonewise", NOTIFICATION_EVENT_WAKEUP);
        },
        [&] { within_deadline::OpenPipeForWriting(file); }));
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(registered.empty());
    EXPECT_FALSE(added);
    EXPECT_NE(warning.find(file + " is " + kind + ", not a regular file"), std::string::npos)
        << warning;
    // symlink_status inspects the entry without opening it, so the check cannot block on the pipe.
    // A regular file put in its place would make both tests false.
    const auto status = fs::symlink_status(file);
    EXPECT_TRUE(fs::is_fifo(status) || fs::is_directory(status)) << "left in place";
    // Clears the name for the next case, which has to create a folder there.
    fs::remove(file);
  }
}

TEST_F(WakeupRegistrationTest, AddsOnceAndWithdrawsOnlyThatPath) {
  EXPECT_EQ(platform::notify::WakeupFilePath(), file);
  EXPECT_TRUE(CeRunAppAtEvent(u"/opt/tw/tonewise", NOTIFICATION_EVENT_WAKEUP));
  // Adding a path twice succeeds both times but leaves one line, as the contents below show.
  EXPECT_TRUE(CeRunAppAtEvent(u"/opt/tw/tonewise", NOTIFICATION_EVENT_WAKEUP));
  EXPECT_TRUE(CeRunAppAtEvent(u"/usr/bin/other", NOTIFICATION_EVENT_WAKEUP));
  EXPECT_EQ(Contents(), "/opt/tw/tonewise\n/usr/bin/other\n");

  EXPECT_TRUE(CeRunAppAtEvent(u"/opt/tw/tonewise", NOTIFICATION_EVENT_NONE));
  EXPECT_EQ(Contents(), "/usr/bin/other\n");
  // Withdrawing what is not there succeeds and changes nothing.
  EXPECT_TRUE(CeRunAppAtEvent(u"/opt/tw/tonewise", NOTIFICATION_EVENT_NONE));
  EXPECT_EQ(platform::notify::WakeupRegistrations(), std::vector<std::string>{"/usr/bin/other"});
}

TEST_F(WakeupRegistrationTest, WithdrawingRemovesEveryLineOfThePathInAHandWrittenFile) {
  fs::create_directories(folder);
  // The temporary stream is destroyed at the end of the statement, which flushes the text before
  // anything reads it.
  std::ofstream(file) << "/a/prog\n\n/b/prog\n/a/prog";  // blank line, no final break
  // Reading skips the blank line, keeps order and duplicates, and accepts a last line without a
  // break.
  EXPECT_EQ(platform::notify::WakeupRegistrations(),
            (std::vector<std::string>{"/a/prog", "/b/prog", "/a/prog"}));
  EXPECT_TRUE(CeRunAppAtEvent(u"/a/prog", NOTIFICATION_EVENT_NONE));
  // Both /a/prog lines are gone, and so is the blank one; the remaining entry ends in a line
  // break.
  EXPECT_EQ(Contents(), "/b/prog\n");
}

TEST_F(WakeupRegistrationTest, BadPathsAndOtherEventsAreRefusedAndLeaveNoFile) {
  struct Case {
    const char16_t* path;
    LONG event;
  };
  // A line break inside a path would turn one registration into two lines of the list. The last
  // two cases pair a good path with an event that is neither adding nor withdrawing.
  const Case cases[] = {
      {u"relative/prog", NOTIFICATION_EVENT_WAKEUP},
      {u"", NOTIFICATION_EVENT_WAKEUP},
      {u"/a/prog\n/b/evil", NOTIFICATION_EVENT_WAKEUP},
      {u"/a/prog\r", NOTIFICATION_EVENT_WAKEUP},
      {nullptr, NOTIFICATION_EVENT_WAKEUP},
      {u"/a/prog", 5},
      {u"/a/prog", 12},
  };
  for (const Case& c : cases) {
    // Resets the code, so that the one left by the previous case cannot satisfy the check below.
    SetLastError(0);
    EXPECT_FALSE(CeRunAppAtEvent(c.path, c.event)) << c.event;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(WakeupRegistrationTest, ConcurrentRegistrationsAreAllKept) {
  // Each change re-reads the file under the lock, so no registration overwrites another.
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([i] {
      // One digit is enough for eight threads: i = 3 gives /opt/prog3. i is captured by value
      // because the loop goes on changing it.
      const std::u16string path = u"/opt/prog" + std::u16string(1, char16_t(u'0' + i));
      // The threads make 40 calls in all, yet each path may appear only once in the result.
      for (int round = 0; round < 5; ++round)
        CeRunAppAtEvent(path.c_str(), NOTIFICATION_EVENT_WAKEUP);
    });
  }
  for (auto& t : threads) t.join();
  auto registered = platform::notify::WakeupRegistrations();
  // The order of the lines depends on which thread got in first, so they are sorted before
  // comparing.
  std::sort(registered.begin(), registered.end());
  EXPECT_EQ(registered,
            (std::vector<std::string>{"/opt/prog0", "/opt/prog1", "/opt/prog2", "/opt/prog3",
                                      "/opt/prog4", "/opt/prog5", "/opt/prog6", "/opt/prog7"}));
}

TEST_F(WakeupRegistrationTest, AListThatCannotBeWrittenIsReportedNotIgnored) {
  // Ways the list cannot be written that stop the superuser too, as the tests run as root
  // where permissions would not.
  struct Case {
    const char* what;
    std::string blocked;  // made a plain file or a folder, in the way of the list
    bool folder;
  };
  const Case cases[] = {
      {"a plain file where the folder should be", folder, false},
      {"a folder where the list should be", file, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves a plain file where the second needs a folder; remove_all clears
    // either.
    fs::remove_all(folder);
    if (c.folder) {
      fs::create_directories(c.blocked);
    } else {
      std::ofstream(c.blocked) << "in the way\n";
    }
    SetLastError(0);
    EXPECT_FALSE(CeRunAppAtEvent(u"/a/prog", NOTIFICATION_EVENT_WAKEUP));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(platform::notify::WakeupRegistrations(), std::vector<std::string>{});
    // A blocking plain file must keep its text, which shows that the failed call did not overwrite
    // it.
    if (!c.folder) {
      std::ifstream in(c.blocked);
      std::stringstream kept;
      kept << in.rdbuf();
      EXPECT_EQ(kept.str(), "in the way\n");
    }
  }
}

}  // namespace
