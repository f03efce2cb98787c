#include "help_viewer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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
  for (const char* name : {"PegHelper.exe", "help.exe", "PegHelp.exe/", ""}) {
    EXPECT_FALSE(IsHelpViewerName(name)) << name;
  }
}

TEST(HelpViewer, FindsTheFileBesideTheProgramThenInTheShareFolder) {
  TempFolder temp;
  const std::string program = temp / "prefix/bin/tonewise";
  WriteFile(program, "", 0755);
  WriteFile(temp / "prefix/share/tonewise/Tuner.htc", "installed");
  EXPECT_EQ(FindHelpFile("Tuner.htc", program), temp / "prefix/share/tonewise/Tuner.htc");

  WriteFile(temp / "prefix/bin/Tuner.htc", "beside");
  EXPECT_EQ(FindHelpFile("Tuner.htc", program), temp / "prefix/bin/Tuner.htc");

  EXPECT_EQ(FindHelpFile("Other.htc", program), "");
  EXPECT_EQ(FindHelpFile("Tuner.htc", temp / "prefix/bin/other-program"),
            temp / "prefix/bin/Tuner.htc");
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
    const auto lookup = [&](const char* name) -> const char* {
      auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(HelpViewerCommand("/h/help.htc", lookup), c.command)
        << (c.environment.empty() ? "(empty)" : c.environment.begin()->first);
  }
}

TEST(HelpViewer, StartsTheChosenViewerWithTheFilesPath) {
  TempFolder temp;
  WriteFile(temp / "Tuner.htc", "<html></html>");
  WriteFile(temp / "viewer",
            "#!/bin/sh\nprintf '%s|' \"$@\" > \"${0%/*}/seen.tmp\"\n"
            "mv \"${0%/*}/seen.tmp\" \"${0%/*}/seen\"\n",
            0755);
  ScopedVariable viewer("TONEWISE_HELP_VIEWER", "\"" + (temp / "viewer") + "\" --flag");
  const std::u16string file = u"\"" + platform::Utf16FromUtf8(temp / "Tuner.htc") + u"\"";

  EXPECT_TRUE(CreateProcess(u"PegHelp.exe", file.c_str(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, nullptr, nullptr));
  ASSERT_TRUE(processes_test::WaitForFile(temp / "seen"));
  EXPECT_EQ(processes_test::ReadFile(temp / "seen"), "--flag|" + (temp / "Tuner.htc") + "|");
}

TEST(HelpViewer, NamesTheFileOnStderrWithoutADisplay) {
  TempFolder temp;
  WriteFile(temp / "Tuner.htc", "<html></html>");
  ScopedVariable viewer("TONEWISE_HELP_VIEWER", std::nullopt);
  ScopedVariable screen("TONEWISE_SCREEN", "headless");
  PROCESS_INFORMATION pi{};
  pi.hProcess = reinterpret_cast<HANDLE>(1);
  std::string printed;
  {
    processes_test::CapturedStderr captured;
    EXPECT_TRUE(CreateProcess("PegHelp.exe", (temp / "Tuner.htc").c_str(), nullptr, nullptr,
                              FALSE, 0, nullptr, nullptr, nullptr, &pi));
    printed = captured.Text();
  }
  EXPECT_EQ(printed, "Help: " + (temp / "Tuner.htc") + "\n");
  EXPECT_EQ(pi.hProcess, nullptr);  // no viewer process to hand out
}

TEST(HelpViewer, MissingFileFailsWithFileNotFound) {
  ScopedVariable screen("TONEWISE_SCREEN", "headless");
  processes_test::CapturedStderr captured;
  EXPECT_FALSE(CreateProcess(u"PegHelp.exe", u"tw-no-such-help-file.htc", nullptr, nullptr, FALSE,
                             0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(captured.Text().find("tw-no-such-help-file.htc"), std::string::npos);
}

}  // namespace
