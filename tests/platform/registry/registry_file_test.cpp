// The registry files themselves: their exact text, reading files written by hand, damaged
// files, changes made by other programs and two programs writing at once.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "reg_file_format.h"
#include "registry_fixture.h"

namespace {

constexpr const WCHAR* kTunerKey = u"Software\\Brightmoor\\Tonewise\\1.0";

int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(RegistryTest, WritesTheClassicExportFormat) {
  HKEY key = Create(HKEY_CURRENT_USER, kTunerKey);
  ASSERT_EQ(SetDword(key, u"Trigger", 30), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadText(UserFile()),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\n"
            "\"Trigger\"=dword:0000001e\n"
            "\n");

  // A key created later under other case joins the existing keys as they were written.
  key = Create(HKEY_CURRENT_USER, u"SOFTWARE\\BRIGHTMOOR\\Setup");
  ASSERT_EQ(SetText(key, nullptr, u"C:\\Path \"quoted\""), ERROR_SUCCESS);
  std::vector<BYTE> bytes(30);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i);
  ASSERT_EQ(RegSetValueEx(key, u"Raw", 0, REG_BINARY, bytes.data(), 30), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"Lines", u"a\nb"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadText(UserFile()),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Brightmoor\\Setup]\n"
            "@=\"C:\\\\Path \\\"quoted\\\"\"\n"
            "\"Raw\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
            "  17,18,19,1a,1b,1c,1d\n"
            "\"Lines\"=hex(1):61,0a,62,00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\n"
            "\"Trigger\"=dword:0000001e\n"
            "\n");

  // The other root has its own file; the launcher's key is read back narrow.
  key = Create(HKEY_LOCAL_MACHINE,
               u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe");
  const char path[] = "/opt/tonewise/bin/tonewise-appmgr";
  ASSERT_EQ(RegSetValueEx(key, static_cast<LPCSTR>(nullptr), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(path), sizeof path),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadText(MachineFile()),
            "REGEDIT4\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App "
            "Paths\\CEAppMgr.exe]\n"
            "@=\"/opt/tonewise/bin/tonewise-appmgr\"\n"
            "\n");
}

TEST_F(RegistryTest, ReadsAFileWrittenByHand) {
  WriteText(UserFile(),
            "; settings for the tuner, written by hand\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\r\n"
            "\"Trigger\"=dword:0000002A\r\n"
            "   ; an indented comment\n"
            "\n"
            "\"Path\"=\"C:\\\\Program Files\\\\\\\"Tuner\\\"\"\n"
            "@=\"the default\"\n"
            "\"Blob\"=hex:01,02,03,\\\n"
            "    04,05,\\\n"
            "  06\n"
            "\"Expand\"=hex(2):25,48,4f,4d,45,25,00\n"
            "\"Empty\"=hex:\n"
            "  \"Spaced\" = \"x\"  \n"
            "[hkey_current_user\\software\\Other]\n"
            "\"A\"=\"b\"\n"
            "[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\n"
            "\"Trigger\"=dword:1f\n");
  testing::internal::CaptureStderr();
  HKEY key = nullptr;
  ASSERT_EQ(
      RegOpenKeyEx(HKEY_CURRENT_USER, u"software\\BRIGHTMOOR\\tonewise\\1.0", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(key, u"Trigger"), 0x1Fu) << "a repeated section adds to the key";

  char text[64];
  DWORD type = 0;
  DWORD size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "Path", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "C:\\Program Files\\\"Tuner\"");
  size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "the default");
  size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::string(text, size), std::string("\x01\x02\x03\x04\x05\x06"));
  size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "Expand", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_EXPAND_SZ);
  EXPECT_EQ(std::string(text, size), std::string("%HOME%", 7));
  size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "Empty", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "Spaced", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "x");
  RegCloseKey(key);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Writing keeps the keys in the case the file first gave them.
  key = Create(HKEY_CURRENT_USER, u"SOFTWARE\\OTHER");
  ASSERT_EQ(SetDword(key, u"N", 1), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string written = ReadText(UserFile());
  EXPECT_TRUE(written.starts_with("REGEDIT4\n"));
  EXPECT_NE(
      written.find("\n[HKEY_CURRENT_USER\\Software\\Other]\n\"A\"=\"b\"\n\"N\"=dword:00000001\n"),
      std::string::npos)
      << written;
  EXPECT_NE(written.find("\"Blob\"=hex:01,02,03,04,05,06\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\"Expand\"=hex(2):25,48,4f,4d,45,25,00\n"), std::string::npos) << written;
}

TEST_F(RegistryTest, DamagedFilesReadAsEmptyAndAreKeptAside) {
  const std::string good =
      "[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\n"
      "\"Trigger\"=dword:00000028\n";
  const std::pair<const char*, std::string> cases[] = {
      {"unparseable line", good + "this is not a value\n"},
      {"bad hex byte", good + "\"Blob\"=hex:01,0g\n"},
      {"three-digit hex", good + "\"Blob\"=hex:01,123\n"},
      {"hex continued past the end", good + "\"Blob\"=hex:01,\\\n"},
      {"bad escape", good + "\"Path\"=\"C:\\temp\"\n"},
      {"unterminated string", good + "\"Path\"=\"C:\n"},
      {"text after the string", good + "\"Path\"=\"a\"b\n"},
      {"dword too long", good + "\"N\"=dword:123456789\n"},
      {"unknown data", good + "\"N\"=qword:1\n"},
      {"value before any section", "\"Trigger\"=dword:00000028\n" + good},
      {"section of the other root", "[HKEY_LOCAL_MACHINE\\Software]\n" + good},
      {"empty key name", "[HKEY_CURRENT_USER\\Software\\\\Brightmoor]\n" + good},
      {"not UTF-8", good + "\"Path\"=\"caf\xE9\"\n"},
      {"binary garbage", std::string("\x7F"
                                     "ELF\x02\x01\x01\x00\x00\xFF\xFE",
                                     12)},
  };
  for (const auto& [label, text] : cases) {
    SCOPED_TRACE(label);
    WriteText(UserFile(), text);
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(warning), 1) << warning;
    EXPECT_NE(warning.find(UserFile()), std::string::npos) << warning;

    EXPECT_FALSE(std::filesystem::exists(UserFile()));
    const std::vector<std::string> aside = FilesStartingWith("user.reg.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(folder + "/" + aside[0]), text);
    EXPECT_NE(warning.find(aside[0]), std::string::npos) << warning;
    std::filesystem::remove(folder + "/" + aside[0]);
  }
}

TEST_F(RegistryTest, AKeptCopyIsNeverOverwritten) {
  const std::string first = "[HKEY_CURRENT_USER\\Software]\nfirst damage\n";
  WriteText(UserFile(), first);
  testing::internal::CaptureStderr();
  HKEY key = Create(HKEY_CURRENT_USER, kTunerKey);
  ASSERT_EQ(SetDword(key, u"Trigger", 30), ERROR_SUCCESS);
  EXPECT_EQ(CountLines(testing::internal::GetCapturedStderr()), 1);
  EXPECT_EQ(ReadText(UserFile()),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\n"
            "\"Trigger\"=dword:0000001e\n\n");

  // Damaged again within the same second: the second copy gets a name of its own.
  const std::string second = "[HKEY_CURRENT_USER\\Software]\nsecond damage\n";
  WriteText(UserFile(), second);
  testing::internal::CaptureStderr();
  ASSERT_EQ(SetDword(key, u"Trigger", 31), ERROR_SUCCESS);
  EXPECT_EQ(CountLines(testing::internal::GetCapturedStderr()), 1);
  EXPECT_EQ(QueryDword(key, u"Trigger"), 31u);
  RegCloseKey(key);

  std::vector<std::string> contents;
  for (const std::string& name : FilesStartingWith("user.reg.damaged-")) {
    contents.push_back(ReadText(folder + "/" + name));
  }
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{first, second}));
}

TEST_F(RegistryTest, ReadsSeeWhatOtherProgramsWrote) {
  HKEY key = Create(HKEY_CURRENT_USER, kTunerKey);
  ASSERT_EQ(SetDword(key, u"Trigger", 30), ERROR_SUCCESS);
  // Another program replaces the file while this handle stays open.
  WriteText(UserFile() + ".other",
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brightmoor\\Tonewise\\1.0]\n"
            "\"Trigger\"=dword:00000028\n");
  std::filesystem::rename(UserFile() + ".other", UserFile());
  EXPECT_EQ(QueryDword(key, u"Trigger"), 40u);
  std::filesystem::remove(UserFile());
  EXPECT_EQ(QueryDword(key, u"Trigger"), std::nullopt);
  RegCloseKey(key);
}

// A writer killed between making its temporary file and renaming it leaves that file
// behind; the next write under the lock clears such leftovers and nothing else.
TEST_F(RegistryTest, TemporariesLeftByAKilledWriterGoAtTheNextWrite) {
  WriteText(UserFile(), "REGEDIT4\n");
  const std::vector<std::string> leftovers = {"user.reg.a1B2c3", "user.reg.ZZZZZZ"};
  const std::vector<std::string> others = {"user.reg.lock", "user.reg.damaged-20240101-000000",
                                           "user.reg.abc",  "user.reg.abcdefg",
                                           "user.reg.ab-cd_", "machine.reg.a1B2c3",
                                           "user.regXa1B2c3"};
  for (const std::string& name : leftovers) WriteText(folder + "/" + name, "[HKEY_CURRENT_USER\\");
  for (const std::string& name : others) WriteText(folder + "/" + name, "kept");
  // A folder or a link of a temporary's name is not a file this store made.
  std::filesystem::create_directory(folder + "/user.reg.dir123");
  std::filesystem::create_symlink(folder + "/user.reg.lock", folder + "/user.reg.lnk123");

  HKEY key = Create(HKEY_CURRENT_USER, kTunerKey);
  ASSERT_EQ(SetDword(key, u"Trigger", 42), ERROR_SUCCESS);
  RegCloseKey(key);

  for (const std::string& name : leftovers) {
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
  }
  for (const std::string& name : others) {
    EXPECT_EQ(ReadText(folder + "/" + name), "kept") << name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/user.reg.dir123"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/user.reg.lnk123"));
}

// Two processes add values to one key as fast as they can while this one reads the file:
// every version of the file parses, and no value is lost.
TEST_F(RegistryTest, ProgramsWritingAtOnceKeepEachOthersValues) {
  constexpr int kPerWriter = 40;
  const char writers[] = {'A', 'B'};
  std::vector<pid_t> children;
  for (char writer : writers) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kPerWriter; ++i) {
        HKEY key = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, nullptr) != ERROR_SUCCESS) {
          ++failures;
          continue;
        }
        const std::string name = writer + std::to_string(i);
        const DWORD value = static_cast<DWORD>(i);
        if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          4) != ERROR_SUCCESS) {
          ++failures;
        }
        RegCloseKey(key);
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }

  // Once the file exists it is only ever replaced whole, so each version read must parse
  // and hold at least the values of the one before.
  int versionsSeen = 0;
  int badVersions = 0;
  std::size_t valuesBefore = 0;
  std::string previous;
  for (std::size_t running = children.size(); running > 0;) {
    std::ifstream in(UserFile(), std::ios::binary);
    const bool exists = in.is_open();
    std::ostringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    if ((exists || versionsSeen > 0) && text != previous) {
      ++versionsSeen;
      const auto parsed = platform::registry::ParseRegFile(text, "HKEY_CURRENT_USER");
      const auto* key =
          parsed.ok ? parsed.hive.Find("Software\\Brightmoor\\Tonewise\\1.0") : nullptr;
      const std::size_t values = key != nullptr ? key->Values().size() : 0;
      if (!exists || !parsed.ok || values < valuesBefore) ++badVersions;
      valuesBefore = values;
      previous = text;
    }
    running = 0;
    for (pid_t& pid : children) {
      if (pid == 0) continue;
      int status = 0;
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        pid = 0;
      } else {
        ++running;
      }
    }
  }
  EXPECT_EQ(badVersions, 0);
  EXPECT_GT(versionsSeen, 0);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  for (char writer : writers) {
    for (int i = 0; i < kPerWriter; ++i) {
      const std::string name = writer + std::to_string(i);
      const std::u16string wide(name.begin(), name.end());
      EXPECT_EQ(QueryDword(key, wide.c_str()), static_cast<DWORD>(i)) << name;
    }
  }
  RegCloseKey(key);
  EXPECT_TRUE(FilesStartingWith("user.reg.damaged-").empty());
  EXPECT_TRUE(FilesStartingWith("user.reg.").size() == 1u)
      << "only the lock file is left beside it";
}

}  // namespace
