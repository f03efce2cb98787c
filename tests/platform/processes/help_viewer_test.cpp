/*
 * Checks how a start of PegHelp.exe becomes a help file shown on the desktop. Some tests call the
 * parts directly: knowing the viewer's name, finding the file, and choosing the command and the
 * folder for copies from a given environment. The others go through CreateProcess, mostly with
 * small shell scripts as viewers, which leave files behind for the test to wait for and read.
 * Environment variables steer those runs, so they are set before the call. Where no viewer shows
 * the help, the outcome is read from captured stderr.
 */
#include "help_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "help_document.h"
#include "host/utf.h"
#include "platform/kernel.h"
#include "platform/processes.h"
#include "platform/wide_string_runtime.h"
#include "test_support.h"

using platform::processes::FindHelpFile;
using platform::processes::HelpViewerCommand;
using platform::processes::IsHelpViewerName;
using processes_test::ScopedVariable;
using processes_test::TempFolder;
using processes_test::WriteFile;

namespace {

TEST(HelpViewer, IsKnownByItsHandheldName) {
  for (const char* name : {"PegHelp.exe", "peghelp.EXE", "PegHelp", "\\Windows\\PegHelp.exe",
                           "/usr/bin/peghelp.exe"}) {
    EXPECT_TRUE(IsHelpViewerName(name)) << name;
  }
  // The whole last path component has to match, so a longer name fails, and so does a trailing
  // slash, which leaves nothing after it.
  for (const char* name : {"PegHelper.exe", "help.exe", "PegHelp.exe/", ""}) {
    EXPECT_FALSE(IsHelpViewerName(name)) << name;
  }
}

TEST(HelpViewer, FindsTheFileBesideTheProgramThenInTheShareFolder) {
  TempFolder temp;
  const std::string program = temp / "prefix/bin/tonewise";
  WriteFile(program, "", 0755);
  WriteFile(temp / "prefix/share/tonewise/Tuner.htc", "installed");
  // Nothing lies beside the program yet, so the search goes on from prefix/bin to
  // prefix/share/tonewise.
  EXPECT_EQ(FindHelpFile("Tuner.htc", program), temp / "prefix/share/tonewise/Tuner.htc");

  WriteFile(temp / "prefix/bin/Tuner.htc", "beside");
  // Both files exist now, and the one beside the program wins.
  EXPECT_EQ(FindHelpFile("Tuner.htc", program), temp / "prefix/bin/Tuner.htc");

  EXPECT_EQ(FindHelpFile("Other.htc", program), "");
  // No file called other-program exists: only the folder part of the program's path counts here.
  EXPECT_EQ(FindHelpFile("Tuner.htc", temp / "prefix/bin/other-program"),
            temp / "prefix/bin/Tuner.htc");
  // A full path is used as given, even with a program folder that does not exist.
  EXPECT_EQ(FindHelpFile(temp / "prefix/bin/Tuner.htc", "/nowhere/prog"),
            temp / "prefix/bin/Tuner.htc");
  EXPECT_EQ(FindHelpFile(temp / "prefix/bin", program), "");  // a folder is not a help file
}

TEST(HelpViewer, CommandFollowsTheEnvironment) {
  using Environment = std::map<std::string, std::string>;
  struct Case {
    Environment environment;
    std::vector<std::string> command;
  };
  // An empty command means that no viewer is to be started. An empty variable counts as unset, and
  // "headless" rules out the desktop's opener even when DISPLAY is set.
  const Case cases[] = {
      {{}, {}},
      {{{"DISPLAY", ":0"}}, {"xdg-open", "/h/help.htc"}},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, {"xdg-open", "/h/help.htc"}},
      {{{"DISPLAY", ""}}, {}},
      {{{"DISPLAY", ":0"}, {"TONEWISE_SCREEN", "headless"}}, {}},
      {{{"DISPLAY", ":0"}, {"TONEWISE_SCREEN", "window"}}, {"xdg-open", "/h/help.htc"}},
      // The chosen viewer wins, display or not, and is split like a command line.
      {{{"TONEWISE_HELP_VIEWER", "\"/opt/my browser\" --new-window"}},
       {"/opt/my browser", "--new-window", "/h/help.htc"}},
      {{{"TONEWISE_HELP_VIEWER", ""}, {"DISPLAY", ":0"}}, {"xdg-open", "/h/help.htc"}},
  };
  for (const Case& c : cases) {
    // Stands in for getenv, so the cases never touch the real environment. It gives null for an
    // unset variable but a pointer to "" for an empty one, and the pointer stays good as long as
    // the case's map does.
    const auto lookup = [&](const char* name) -> const char* {
      auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(HelpViewerCommand("/h/help.htc", lookup), c.command)
        << (c.environment.empty() ? "(empty)" : c.environment.begin()->first);
  }
}

constexpr char kHelp[] = "<html><body><h1>Help</h1></body></html>\n";

// A stand-in opener that records its arguments (and what the file it was given holds)
// and ends with `status`.
void WriteOpener(const std::string& path, int status) {
  // The record is built as args.tmp and renamed to args as the last step before the exit. A test
  // that waits for args therefore finds it whole, with content already written. Each argument is
  // followed by a bar, so a single path /x is recorded as "/x|".
  WriteFile(path,
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s|' \"$a\"; done > \"${0%/*}/args.tmp\"\n"
            "for a in \"$@\"; do last=$a; done\n"
            "cat \"$last\" > \"${0%/*}/content\"\n"
            "mv \"${0%/*}/args.tmp\" \"${0%/*}/args\"\n"
            "exit " +
                std::to_string(status) + "\n",
            0755);
}

// A desktop whose opener is the stand-in in `temp`/bin, found on the PATH; the private
// copies go to `temp`/run.
struct StandInDesktop {
  explicit StandInDesktop(const TempFolder& temp, int status)
      : path("PATH", temp / "bin" + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")),
        runtime("XDG_RUNTIME_DIR", temp / "run") {
    WriteOpener(temp / "bin/xdg-open", status);
    WriteFile(temp / "prefix/Tuner.htc", kHelp);
    // mkdir makes one level only, so a test that adds run/tonewise by hand needs this folder
    // first.
    mkdir((temp / "run").c_str(), 0700);
  }
  ScopedVariable viewer{"TONEWISE_HELP_VIEWER", std::nullopt};
  ScopedVariable screen{"TONEWISE_SCREEN", std::nullopt};
  // Set, so that a desktop is reachable; nothing here draws on it.
  ScopedVariable display{"DISPLAY", ":424242"};
  ScopedVariable path;
  ScopedVariable runtime;
};

TEST(HelpViewer, StartsTheChosenViewerWithTheDocumentsPath) {
  TempFolder temp;
  WriteFile(temp / "Tuner.htc", "<html></html>");
  WriteFile(temp / "viewer",
            "#!/bin/sh\nprintf '%s|' \"$@\" > \"${0%/*}/seen.tmp\"\n"
            "mv \"${0%/*}/seen.tmp\" \"${0%/*}/seen\"\n",
            0755);
  // The value is split like a command line, so the quotes keep the script's path in one piece and
  // --flag becomes an argument of its own.
  ScopedVariable viewer("TONEWISE_HELP_VIEWER", "\"" + (temp / "viewer") + "\" --flag");
  ScopedVariable runtime("XDG_RUNTIME_DIR", temp / "run");
  const std::u16string file = u"\"" + platform::Utf16FromUtf8(temp / "Tuner.htc") + u"\"";

  EXPECT_TRUE(CreateProcess(u"PegHelp.exe", file.c_str(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, nullptr, nullptr));
  ASSERT_TRUE(processes_test::WaitForFile(temp / "seen"));
  // The viewer's own arguments come first and the document last. A chosen viewer also gets the
  // .html copy, not the .htc file.
  EXPECT_EQ(processes_test::ReadFile(temp / "seen"),
            "--flag|" + (temp / "run/tonewise/help/Tuner.html") + "|");
}

// Takes the same way in as the program does, through CreateProcess with the handheld name. No
// PROCESS_INFORMATION is passed, so callers have no handle to wait on and watch for the opener's
// files or stderr instead.
BOOL ShowHelpFile(const std::string& file) {
  const std::u16string quoted = u"\"" + platform::Utf16FromUtf8(file) + u"\"";
  return CreateProcess(u"PegHelp.exe", quoted.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       nullptr, nullptr);
}

TEST(HelpViewer, TheDesktopsOpenerGetsAnHtmlCopyOfTheHelp) {
  TempFolder temp;
  StandInDesktop desktop(temp, 0);
  const std::string copy = temp / "run/tonewise/help/Tuner.html";
  // Something planted at the copy's name is replaced, never written through.
  WriteFile(temp / "victim", "untouched");
  // The folders are made private because one that others may write to would be refused before the
  // planted link came into play.
  mkdir((temp / "run/tonewise").c_str(), 0700);
  mkdir((temp / "run/tonewise/help").c_str(), 0700);
  ASSERT_EQ(symlink((temp / "victim").c_str(), copy.c_str()), 0);

  processes_test::CapturedStderr captured;
  EXPECT_TRUE(ShowHelpFile(temp / "prefix/Tuner.htc"));
  ASSERT_TRUE(processes_test::WaitForFile(temp / "bin/args"));
  EXPECT_EQ(processes_test::ReadFile(temp / "bin/args"), copy + "|");
  EXPECT_EQ(processes_test::ReadFile(temp / "bin/content"), kHelp);
  EXPECT_EQ(processes_test::ReadFile(temp / "victim"), "untouched");
  struct stat info {};
  // lstat looks at the name itself; stat would follow a link left in place and report the victim
  // as a regular file.
  ASSERT_EQ(lstat(copy.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0077, 0u);
  EXPECT_EQ(captured.Text(), "");

  // A help file that is HTML by name already is handed over as it is.
  WriteFile(temp / "prefix/Guide.HTM", kHelp);
  // Without this the wait below would end at once on the first run's record.
  std::filesystem::remove(temp / "bin/args");
  EXPECT_TRUE(ShowHelpFile(temp / "prefix/Guide.HTM"));
  ASSERT_TRUE(processes_test::WaitForFile(temp / "bin/args"));
  EXPECT_EQ(processes_test::ReadFile(temp / "bin/args"), temp / "prefix/Guide.HTM" + "|");
}

TEST(HelpViewer, WithoutAWorkingViewerTheUserIsToldWhereTheHelpIs) {
  TempFolder temp;
  // Headless, so that no message box waits for a click; the opener is the chosen one.
  ScopedVariable screen("TONEWISE_SCREEN", "headless");
  ScopedVariable runtime("XDG_RUNTIME_DIR", temp / "run");
  WriteFile(temp / "prefix/Tuner.htc", kHelp);
  WriteOpener(temp / "bin/opener", 3);  // as xdg-open ends when no browser is set up
  const std::string copy = temp / "run/tonewise/help/Tuner.html";

  {
    ScopedVariable viewer("TONEWISE_HELP_VIEWER", temp / "bin/opener");
    processes_test::CapturedStderr captured;
    EXPECT_TRUE(ShowHelpFile(temp / "prefix/Tuner.htc"));  // it did start
    ASSERT_TRUE(processes_test::WaitForFile(temp / "bin/args"));
    // The opener's end comes after it has written its record; its status after that.
    captured.WaitUntil([](const std::string& text) { return !text.empty(); });
    // The copy is named, not the .htc file, as it was made before the opener ran and failed.
    EXPECT_EQ(captured.Text(), "Help: " + copy + "\n");
    // The test made neither folder, so these modes are the ones the viewer code gave them.
    for (const char* folder : {"run/tonewise", "run/tonewise/help"}) {
      struct stat info {};
      ASSERT_EQ(lstat((temp / folder).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
  }
  {
    // This time the start itself fails, so the call returns FALSE, and the error code must survive
    // the printing of the message.
    ScopedVariable viewer("TONEWISE_HELP_VIEWER", temp / "bin/no-such-opener");
    processes_test::CapturedStderr captured;
    EXPECT_FALSE(ShowHelpFile(temp / "prefix/Tuner.htc"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(captured.Text(), "Help: " + copy + "\n");
  }
  {
    // A folder others may write to takes no copy: the opener is not started, and the
    // original is named instead.
    ScopedVariable viewer("TONEWISE_HELP_VIEWER", temp / "bin/opener");
    // The folder is left over from the blocks above. chmod sets the mode exactly, while a mode
    // given to mkdir would be cut down by the umask.
    chmod((temp / "run/tonewise/help").c_str(), 0777);
    // Removes the first block's record, so that its absence at the end shows the opener did not
    // run.
    std::filesystem::remove(temp / "bin/args");
    processes_test::CapturedStderr captured;
    EXPECT_FALSE(ShowHelpFile(temp / "prefix/Tuner.htc"));
    const std::string printed = captured.Text();
    EXPECT_NE(printed.find(temp / "run/tonewise/help"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Help: " + (temp / "prefix/Tuner.htc") + "\n"), std::string::npos)
        << printed;
    EXPECT_FALSE(std::filesystem::exists(temp / "bin/args"));
  }
}

TEST(HelpViewer, CopiesGoToTheSessionsFolderElseTheUsersCache) {
  using Environment = std::map<std::string, std::string>;
  // The first usable variable wins, in the order shown by the first case. A relative path is
  // passed over like an unset one, so HOME set to "h" leaves no folder at all.
  const std::pair<Environment, std::string> cases[] = {
      {{{"XDG_RUNTIME_DIR", "/run/user/7"}, {"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}},
       "/run/user/7/tonewise/help"},
      {{{"XDG_RUNTIME_DIR", "relative"}, {"XDG_CACHE_HOME", "/c"}}, "/c/tonewise/help"},
      {{{"XDG_CACHE_HOME", ""}, {"HOME", "/h"}}, "/h/.cache/tonewise/help"},
      {{{"HOME", "h"}}, ""},
      {{}, ""},
  };
  for (const auto& [environment, folder] : cases) {
    const auto lookup = [&](const char* name) -> const char* {
      auto it = environment.find(name);
      return it == environment.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(platform::processes::HelpCopyFolder(lookup), folder) << folder;
  }
}

TEST(HelpViewer, NamesTheFileOnStderrWithoutADisplay) {
  TempFolder temp;
  WriteFile(temp / "Tuner.htc", "<html></html>");
  ScopedVariable viewer("TONEWISE_HELP_VIEWER", std::nullopt);
  ScopedVariable screen("TONEWISE_SCREEN", "headless");
  PROCESS_INFORMATION pi{};
  // A value that is not null, so that finding null afterwards shows the call cleared it. A start
  // that fails leaves the structure alone, but this one counts as a success.
  pi.hProcess = reinterpret_cast<HANDLE>(1);
  std::string printed;
  {
    processes_test::CapturedStderr captured;
    EXPECT_TRUE(CreateProcess("PegHelp.exe", (temp / "Tuner.htc").c_str(), nullptr, nullptr, FALSE,
                              0, nullptr, nullptr, nullptr, &pi));
    printed = captured.Text();
  }
  EXPECT_EQ(printed, "Help: " + (temp / "Tuner.htc") + "\n");
  EXPECT_EQ(pi.hProcess, nullptr);  // no viewer process to hand out
}

TEST(HelpViewer, MissingFileFailsWithFileNotFound) {
  ScopedVariable screen("TONEWISE_SCREEN", "headless");
  processes_test::CapturedStderr captured;
  // Even with no viewer to start, a file that cannot be found makes the call fail, and the message
  // still names what was asked for.
  EXPECT_FALSE(CreateProcess(u"PegHelp.exe", u"tw-no-such-help-file.htc", nullptr, nullptr, FALSE,
                             0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(captured.Text().find("tw-no-such-help-file.htc"), std::string::npos);
}

}  // namespace
