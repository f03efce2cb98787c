#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

#include "host/utf.h"
#include "platform/kernel.h"
#include "platform/processes.h"
#include "platform/wide_string_runtime.h"
#include "test_support.h"

using processes_test::ReadFile;
using processes_test::TempFolder;
using processes_test::WriteFile;

namespace {

constexpr DWORD kPatience = 20000;  // real milliseconds; a child normally ends in a few

// A stand-in program that writes each argument it got in brackets, one a line, to
// argv.txt beside itself, and its working folder to pwd.txt.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "here=\"${0%/*}\"\n"
    "pwd > \"$here/pwd.txt\"\n"
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$here/argv.tmp\"\n"
    "mv \"$here/argv.tmp\" \"$here/argv.txt\"\n";

struct Started {
  BOOL ok = FALSE;
  DWORD error = 0;
  PROCESS_INFORMATION pi{};
};

Started RunNarrow(const char* application, const std::string& commandLine,
                  const char* folder = nullptr) {
  Started s;
  STARTUPINFO si{};
  si.cb = sizeof si;
  s.ok = CreateProcess(application, commandLine.c_str(), nullptr, nullptr, FALSE, 0, nullptr,
                       folder, &si, &s.pi);
  s.error = GetLastError();
  return s;
}

// Waits for the child and closes both handles the way the launcher does: thread first.
DWORD FinishAndClose(const PROCESS_INFORMATION& pi) {
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, kPatience), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  return code;
}

TEST(CreateProcess, DesktopFormPassesQuotedArgumentsThroughAFolderWithSpaces) {
  TempFolder temp;
  const std::string folder = temp / "install files";
  WriteFile(folder + "/manager", kRecorder, 0755);
  // Longer than the handheld's 260-character path buffer, spaces and quotes inside.
  const std::string longArgument = folder + "/" + std::string(280, 'x') + "/Setup.ini";
  const std::string line = "\"" + folder + "/manager\" \"" + longArgument +
                           "\" plain \"\" \"say \\\"hi\\\"\" back\\\\slash";

  Started s = RunNarrow(nullptr, line);
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_NE(s.pi.hProcess, nullptr);
  EXPECT_NE(s.pi.hThread, nullptr);
  EXPECT_NE(s.pi.dwProcessId, 0u);
  EXPECT_EQ(FinishAndClose(s.pi), 0u);

  EXPECT_EQ(ReadFile(folder + "/argv.txt"),
            "[" + longArgument + "]\n[plain]\n[]\n[say \"hi\"]\n[back\\\\slash]\n");
}

TEST(CreateProcess, HandheldFormTakesArgumentsOnlyAndConvertsWideText) {
  TempFolder temp;
  WriteFile(temp / "viewer", kRecorder, 0755);
  const std::u16string program = platform::Utf16FromUtf8(temp / "viewer");
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(program.c_str(), u"first \"caf\u00e9 au lait\"", nullptr, nullptr,
                            FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(FinishAndClose(pi), 0u);
  EXPECT_EQ(ReadFile(temp / "argv.txt"), "[first]\n[caf\xc3\xa9 au lait]\n");
}

TEST(CreateProcess, RunsInTheGivenFolderAndFindsBareNamesOnThePath) {
  TempFolder temp;
  WriteFile(temp / "bin/tw-recorder-standin", kRecorder, 0755);
  WriteFile(temp / "work/.keep", "");
  const std::string path = temp / "bin";
  processes_test::ScopedVariable pathVariable("PATH", path + ":/usr/bin:/bin");

  Started s = RunNarrow(nullptr, "tw-recorder-standin x", (temp / "work").c_str());
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(FinishAndClose(s.pi), 0u);
  EXPECT_EQ(ReadFile(temp / "bin/pwd.txt"), temp / "work\n");
  EXPECT_EQ(ReadFile(temp / "bin/argv.txt"), "[x]\n");
}

TEST(CreateProcess, ProcessHandleIsSignalledOnlyOnceTheChildEnds) {
  TempFolder temp;
  // The child blocks reading a pipe until the test writes into it.
  WriteFile(temp / "waiter", "#!/bin/sh\nread line < \"$1\"\nexit 7\n", 0755);
  const std::string go = temp / "go";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  Started s = RunNarrow(nullptr, "\"" + (temp / "waiter") + "\" \"" + go + "\"");
  ASSERT_TRUE(s.ok) << s.error;

  EXPECT_EQ(WaitForSingleObject(s.pi.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(s.pi.hThread, 50), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(s.pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  WriteFile(go, "go\n");  // opens once the child has the pipe open, and lets it read
  // Either handle sees the end; the thread handle may be waited on first.
  EXPECT_EQ(WaitForSingleObject(s.pi.hThread, kPatience), WAIT_OBJECT_0);
  EXPECT_EQ(FinishAndClose(s.pi), 7u);
  EXPECT_FALSE(CloseHandle(s.pi.hProcess));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(CreateProcess, ChildStartsWithSignalsTheHostBlocks) {
  // A host that blocks a signal for its own watcher thread must not pass that on.
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &term, &previous);

  TempFolder temp;
  WriteFile(temp / "victim", "#!/bin/sh\nkill -TERM $$\nexit 3\n", 0755);
  Started s = RunNarrow(nullptr, "\"" + (temp / "victim") + "\"");
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(FinishAndClose(s.pi), 128u + SIGTERM);
}

struct FailureCase {
  const char* name;
  const char* file;     // written under the temp folder when not null
  const char* content;  // its content
  mode_t mode;
  const char* program;  // relative to the temp folder unless it starts with '!'
  DWORD error;
};

// The listing and CTest's test names show the value as this prints it: its name, the
// same in every build (left to itself the printer dumps the bytes, pointers and all).
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CreateProcessFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(CreateProcessFailure, SetsTheErrorWithASystemText) {
  const FailureCase& c = GetParam();
  TempFolder temp;
  if (c.file != nullptr) WriteFile(temp / c.file, c.content, c.mode);
  const std::string program = c.program[0] == '!' ? std::string(c.program + 1) : temp / c.program;

  PROCESS_INFORMATION pi{};
  pi.hProcess = reinterpret_cast<HANDLE>(1);  // must be left alone on failure
  STARTUPINFO si{};
  si.cb = sizeof si;
  const std::string line = "\"" + program + "\" argument";
  EXPECT_FALSE(
      CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  const DWORD error = GetLastError();
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(pi.hProcess, reinterpret_cast<HANDLE>(1));

  char text[200] = {};
  EXPECT_GT(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0x400, text, 200, nullptr),
            0u);
  EXPECT_NE(text[0], '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CreateProcessFailure,
    testing::Values(FailureCase{"MissingFile", nullptr, "", 0, "CEAppMgr.exe",
                                ERROR_FILE_NOT_FOUND},
                    FailureCase{"MissingFolder", nullptr, "", 0, "no such folder/CEAppMgr.exe",
                                ERROR_PATH_NOT_FOUND},
                    FailureCase{"FileWhereFolderExpected", "plain", "", 0644, "plain/CEAppMgr.exe",
                                ERROR_PATH_NOT_FOUND},
                    FailureCase{"BareNameNotOnPath", nullptr, "", 0, "!tw-surely-no-such-program",
                                ERROR_FILE_NOT_FOUND},
                    FailureCase{"NotExecutable", "manager", "#!/bin/sh\nexit 0\n", 0644, "manager",
                                ERROR_ACCESS_DENIED},
                    FailureCase{"Folder", "folder/.keep", "", 0644, "folder", ERROR_ACCESS_DENIED},
                    FailureCase{"NotAProgram", "manager", "MZ this is no program here\n", 0755,
                                "manager", ERROR_BAD_EXE_FORMAT}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(CreateProcess, RefusesWhatItCannotHonour) {
  TempFolder temp;
  WriteFile(temp / "manager", kRecorder, 0755);
  const std::string line = "\"" + (temp / "manager") + "\"";
  PROCESS_INFORMATION pi{};
  EXPECT_FALSE(CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                             nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  char block[] = "A=1\0";
  EXPECT_FALSE(CreateProcess(nullptr, line.c_str(), nullptr, nullptr, FALSE, 0, block, nullptr,
                             nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GetExitCodeProcess, RejectsHandlesOfOtherKinds) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(event, &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  CloseHandle(event);
}

}  // namespace
