// The registry files themselves: their exact text, reading files written by hand, damaged
// files, changes made by other programs and two programs writing at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

#include "file_io.h"
#include "reg_file_format.h"
#include "registry_fixture.h"
#include "within_deadline.h"

namespace {

constexpr const WCHAR* kTunerKey = u"Software\\Brightmoor\\Tonewise\\1.0";

int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// "\\k\\k..." with `depth` names: a key path that many levels below the root.
std::string Levels(int depth) {
  std::string path;
  for (int i = 0; i < depth; ++i) path += "\\k";
  return path;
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
      // Beyond the registry's own limits (the accepted edge is in KeysAndValuesAtTheLimits).
      {"key name of 256 characters", "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n" + good},
      {"key name of 256 units with a pair",
       "[HKEY_CURRENT_USER\\" + std::string(254, 'k') + "\xF0\x9F\x8E\xB8]\n" + good},
      {"key path 513 levels deep", "[HKEY_CURRENT_USER" + Levels(513) + "]\n" + good},
      {"key path 20000 levels deep", "[HKEY_CURRENT_USER" + Levels(20000) + "]\n" + good},
      {"value name of 16384 characters", good + "\"" + std::string(16384, 'n') + "\"=\"x\"\n"},
      {"value data over 1 MB", good + "\"Big\"=\"" + std::string(1024 * 1024 + 1, 'd') + "\"\n"},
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
  const std::vector<std::string> others = {"user.reg.lock",   "user.reg.damaged-20240101-000000",
                                           "user.reg.abc",    "user.reg.abcdefg",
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

// The largest keys and values the registry allows are read, kept through a rewrite, and
// the calls refuse to make anything one step larger.
TEST_F(RegistryTest, KeysAndValuesAtTheLimitsAreKeptAndCallsRefuseMore) {
  const std::string longName(253, 'k');           // with the pair below: 255 UTF-16 units
  const std::string deep = "Deep" + Levels(511);  // 512 levels
  const std::string valueName(16383, 'n');
  const std::string data(1024 * 1024, 'd');
  WriteText(UserFile(), "[HKEY_CURRENT_USER\\" + longName +
                            "\xF0\x9F\x8E\xB8]\n\"A\"=dword:1\n"
                            "[HKEY_CURRENT_USER\\" +
                            deep + "]\n\"" + valueName + "\"=\"" + data + "\"\n");
  testing::internal::CaptureStderr();
  const std::u16string wideDeep(deep.begin(), deep.end());
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, wideDeep.c_str(), 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(key, valueName.c_str(), nullptr, nullptr, nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, data.size() + 1);

  // A change rewrites the file with everything in it, and it reads again.
  ASSERT_EQ(SetDword(key, u"N", 1), ERROR_SUCCESS);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::string written = ReadText(UserFile());
  const auto parsed = platform::registry::ParseRegFile(written, "HKEY_CURRENT_USER");
  ASSERT_TRUE(parsed.ok) << parsed.line << ": " << parsed.problem;
  EXPECT_NE(written.find("[HKEY_CURRENT_USER\\" + longName + "\xF0\x9F\x8E\xB8]\n"),
            std::string::npos);
  EXPECT_NE(written.find(data), std::string::npos);

  // One more level, one more character, one more byte: refused, nothing written.
  HKEY deeper = nullptr;
  EXPECT_EQ(RegCreateKeyEx(key, u"k", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
            ERROR_INVALID_PARAMETER);
  const std::u16string tooLong(256, u'k');
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, tooLong.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &deeper, nullptr),
            ERROR_INVALID_PARAMETER);
  const std::string nameTooLong(16384, 'n');
  const DWORD one = 1;
  EXPECT_EQ(
      RegSetValueEx(key, nameTooLong.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
      ERROR_INVALID_PARAMETER);
  const std::string dataTooLong(1024 * 1024 + 1, 'd');
  EXPECT_EQ(
      RegSetValueEx(key, "Big", 0, REG_BINARY, reinterpret_cast<const BYTE*>(dataTooLong.data()),
                    static_cast<DWORD>(dataTooLong.size())),
      ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
  EXPECT_EQ(ReadText(UserFile()), written);
}

// 40,000 values under one key: each is found, and a change writes them back in the order
// the file gave them.
TEST_F(RegistryTest, AWideKeyKeepsEveryValueInItsOrder) {
  constexpr int kValues = 40000;
  std::string values;
  for (int i = kValues; i > 0; --i) {
    char line[48];
    std::snprintf(line, sizeof line, "\"v%d\"=dword:%08x\n", i, static_cast<unsigned>(i));
    values += line;
  }
  const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Wide]\n";
  WriteText(UserFile(), head + values + "\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"wide", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  for (int i : {1, 2, 20000, kValues}) {
    const std::string name = "V" + std::to_string(i);  // names match in any case
    EXPECT_EQ(QueryDword(key, std::u16string(name.begin(), name.end()).c_str()),
              static_cast<DWORD>(i));
  }
  EXPECT_EQ(QueryDword(key, u"v0"), std::nullopt);
  ASSERT_EQ(SetDword(key, u"v20000", 7), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValue(key, u"v2"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"New", 1), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(key, u"v1"), 1u) << "values after a deleted one are still found";
  RegCloseKey(key);

  std::string expected = values;
  expected.replace(expected.find("\"v20000\"=dword:00004e20"), 23, "\"v20000\"=dword:00000007");
  expected.erase(expected.find("\"v2\"=dword:00000002\n"), 20);
  EXPECT_EQ(ReadText(UserFile()), head + expected + "\"New\"=dword:00000001\n\n");
}

// Sections come out in the order of their case-folded paths, as they always have: a
// sibling whose name continues with a character below the backslash ("a b", "a-") comes
// between a key and its subkeys.
TEST_F(RegistryTest, SectionsAreWrittenInTheOrderOfTheirPaths) {
  for (const char16_t* path : {u"a_", u"A\\x\\y", u"B", u"a-", u"a\\X", u"a b", u"a", u"c\\d"}) {
    HKEY key = Create(HKEY_CURRENT_USER, path);
    ASSERT_EQ(SetDword(key, u"n", 1), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  std::string sections;
  std::istringstream lines(ReadText(UserFile()));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("[")) sections += line + "\n";
  }
  EXPECT_EQ(sections,
            "[HKEY_CURRENT_USER\\A]\n"
            "[HKEY_CURRENT_USER\\a b]\n"
            "[HKEY_CURRENT_USER\\a-]\n"
            "[HKEY_CURRENT_USER\\A\\x]\n"
            "[HKEY_CURRENT_USER\\A\\x\\y]\n"
            "[HKEY_CURRENT_USER\\a_]\n"
            "[HKEY_CURRENT_USER\\B]\n"
            "[HKEY_CURRENT_USER\\c\\d]\n");
}

// Something other than a file in the settings' place is neither waited on nor replaced:
// the calls fail at once with one warning naming what is there.
TEST_F(RegistryTest, APipeOrFolderInPlaceOfTheFileNeitherHangsNorIsReplaced) {
  const std::pair<const char*, std::function<void(const std::string&)>> cases[] = {
      {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
  };
  for (const auto& [kind, make] : cases) {
    SCOPED_TRACE(kind);
    std::filesystem::create_directories(folder);
    make(UserFile());
    testing::internal::CaptureStderr();
    LONG opened = ERROR_SUCCESS;
    LONG set = ERROR_SUCCESS;
    EXPECT_TRUE(within_deadline::Finishes(
        [&] {
          HKEY key = nullptr;
          opened = RegOpenKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, KEY_READ, &key);
          RegCreateKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                         nullptr);
          set = SetDword(HKEY_CURRENT_USER, u"Trigger", 30);
        },
        [&] { within_deadline::OpenPipeForWriting(UserFile()); }));
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(opened, ERROR_SUCCESS);
    EXPECT_NE(set, ERROR_SUCCESS);
    EXPECT_EQ(CountLines(warning), 1) << warning;
    EXPECT_NE(warning.find(std::string(kind) + ", not a regular file"), std::string::npos)
        << warning;
    const auto status = std::filesystem::symlink_status(UserFile());
    EXPECT_TRUE(std::filesystem::is_fifo(status) || std::filesystem::is_directory(status));
    EXPECT_TRUE(FilesStartingWith("user.reg.damaged-").empty());
    std::filesystem::remove(UserFile());
  }
}

// The lock beside the settings is never reached through a link: a link there could make
// a change create or lock a file anywhere the user may write.
TEST_F(RegistryTest, ALinkInPlaceOfTheLockIsNotFollowed) {
  WriteText(UserFile(), "[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:1\n");
  const std::string elsewhere = home.Root() / "elsewhere";
  std::filesystem::create_symlink(elsewhere, UserFile() + ".lock");
  testing::internal::CaptureStderr();
  EXPECT_NE(SetDword(HKEY_CURRENT_USER, u"B", 2), ERROR_SUCCESS);
  const std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find("user.reg.lock"), std::string::npos) << warning;
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  EXPECT_EQ(ReadText(UserFile()), "[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:1\n");
}

// Another program holding the lock for ever costs a change a few seconds at most: the
// change is given up, the file kept as it was, and the user told.
TEST_F(RegistryTest, ALockHeldTooLongLeavesTheFileAsItWas) {
  const std::string text = "[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:1\n";
  WriteText(UserFile(), text);
  const auto patience = platform::registry::LockPatience();
  platform::registry::SetLockPatience(std::chrono::milliseconds(200));
  {
    platform::registry::FileLock held(UserFile() + ".lock");
    ASSERT_EQ(held.Error(), 0);
    testing::internal::CaptureStderr();
    LONG result = ERROR_SUCCESS;
    EXPECT_TRUE(
        within_deadline::Finishes([&] { result = SetDword(HKEY_CURRENT_USER, u"B", 2); }, [] {}));
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(result, ERROR_SUCCESS);
    EXPECT_NE(warning.find("locked by another program"), std::string::npos) << warning;
    EXPECT_NE(warning.find("left as it was"), std::string::npos) << warning;
    EXPECT_EQ(ReadText(UserFile()), text);
  }
  EXPECT_EQ(SetDword(HKEY_CURRENT_USER, u"B", 2), ERROR_SUCCESS) << "free again once released";
  platform::registry::SetLockPatience(patience);
}

// A file is parsed again only when it has changed: the same inode, size and modification
// time are taken as the same content. (Writers here only ever replace the file whole, so
// only an edit in place that keeps all three would go unseen.)
TEST_F(RegistryTest, AnUnchangedFileIsNotParsedAgain) {
  const auto write = [&](const std::string& text, std::time_t age) {
    const int fd = ::open(UserFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    const struct timespec times[2] = {{age, 0}, {age, 0}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
  };
  std::filesystem::create_directories(folder);
  const std::time_t old = std::time(nullptr) - 3600;
  write("[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:1\n", old);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(key, u"A"), 1u);
  // Rewritten in place with the same size and time: taken as unchanged.
  write("[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:2\n", old);
  EXPECT_EQ(QueryDword(key, u"A"), 1u);
  // Another time, or another size, is another version.
  write("[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:3\n", old + 1);
  EXPECT_EQ(QueryDword(key, u"A"), 3u);
  write("[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:0004\n", old + 1);
  EXPECT_EQ(QueryDword(key, u"A"), 4u);
  // A file written just now is read every time: a second edit within the same clock tick
  // could keep its time.
  write("[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:0005\n", std::time(nullptr));
  EXPECT_EQ(QueryDword(key, u"A"), 5u);
  write("[HKEY_CURRENT_USER\\Software]\n\"A\"=dword:0006\n", std::time(nullptr));
  EXPECT_EQ(QueryDword(key, u"A"), 6u);
  RegCloseKey(key);
}

}  // namespace
