// The real tonewise-host binary against a private configuration folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/notify.h"
#include "private_home.h"

namespace {

namespace fs = std::filesystem;

// Runs the host binary through the shell and checks its exit status and standard output. Tests
// register programs in their own process with CeRunAppAtEvent and then expect the child process to
// see them, so the fixture calls home.Use() before any registration or run. Programs started by a
// wake-up report back through marker files under the same root.
struct HostRun {
  int status = -1;
  std::string out;
};

// The arguments reach the shell unquoted, which lets callers append redirections such as
// 2>/dev/null. Only standard output is captured.
HostRun RunHost(const std::string& arguments) {
  HostRun run;
  const std::string command = std::string(TONEWISE_HOST) + " " + arguments;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.out += buffer;
  // Closing waits for the child and yields its wait status, so it comes after the output is read
  // to its end.
  const int status = ::pclose(pipe);
  // A child killed by a signal has no exit code and keeps -1, which matches no expected status.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HostCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.Valid());
    home.Use();
    root = home.Root().string();
  }
  // A stand-in program that writes its argument count and arguments to `marker`.
  std::string StandIn(const std::string& name, const std::string& marker) {
    const std::string path = root + "/" + name;
    // The script writes under a temporary name and renames it, so a marker that exists is already
    // complete. The temporary stream closes at the end of this statement, before the script can be
    // run.
    std::ofstream(path) << "#!/bin/sh\necho \"$#:$*\" > " << marker << ".tmp && mv " << marker
                        << ".tmp " << marker << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  // Widens byte by byte, which is right only for ASCII paths.
  static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
  test_support::PrivateHome home{"tw-host"};
  std::string root;
};

TEST_F(HostCommand, WakeupStartsEveryRegisteredProgramWithTheWakeupArgument) {
  const std::string first = StandIn("first", root + "/first.out");
  const std::string second = StandIn("second", root + "/second.out");
  const std::string gone = root + "/uninstalled";
  ASSERT_TRUE(CeRunAppAtEvent(Wide(first).c_str(), NOTIFICATION_EVENT_WAKEUP));
  // Registered between the two real programs, so a missing one must not stop those after it.
  ASSERT_TRUE(CeRunAppAtEvent(Wide(gone).c_str(), NOTIFICATION_EVENT_WAKEUP));
  ASSERT_TRUE(CeRunAppAtEvent(Wide(second).c_str(), NOTIFICATION_EVENT_WAKEUP));

  const HostRun run = RunHost("wakeup");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("started " + first + " (process "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("started " + second + " (process "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("skipped " + gone + ": no longer exists"), std::string::npos) << run.out;

  // The host does not wait for them; they finish on their own.
  for (const std::string& marker : {root + "/first.out", root + "/second.out"}) {
    // Each marker gets its own ten seconds; on timeout the comparison below fails on an empty
    // string.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadFile(marker), "1:AppRunAfterWakeup\n") << marker;
  }
}

TEST_F(HostCommand, ListShowsTheRegistrationsInOrder) {
  EXPECT_EQ(RunHost("list").out, "no programs registered for wake-up\n");
  // Registering b before a tells registration order from sorted order.
  ASSERT_TRUE(CeRunAppAtEvent(u"/opt/b/tonewise", NOTIFICATION_EVENT_WAKEUP));
  ASSERT_TRUE(CeRunAppAtEvent(u"/opt/a/tonewise", NOTIFICATION_EVENT_WAKEUP));
  const HostRun run = RunHost("list");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "/opt/b/tonewise\n/opt/a/tonewise\n");
}

TEST_F(HostCommand, DevicesWithoutASoundSystemSaysSo) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const HostRun run = RunHost("devices 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "no capture devices\n");
}

TEST_F(HostCommand, UnknownCommandsGetTheUsage) {
  // No command, a mere prefix of "wakeup", and a valid command with one argument too many.
  for (const char* arguments : {"", "wake", "list extra"}) {
    const HostRun run = RunHost(std::string(arguments) + " 2>/dev/null");
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
  }
}

}  // namespace
