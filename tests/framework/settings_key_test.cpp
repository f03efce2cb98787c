// SettingsKey over the host registry, each test in its own empty configuration folder:
// opening and replacing the held key, and the one error convention of its reads.
#include "framework/settings_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/memory.h"
#include "host/utf.h"
#include "platform/memory.h"
#include "platform/wide_string_runtime.h"
#include "private_home.h"

namespace {

constexpr const WCHAR* kTunerPath = u"Software\\Brightmoor\\Tonewise\\1.0";

// Fixture that gives each test a private home, with helpers that write values through the registry
// calls directly. The helpers open and close their own keys, so what a test expects does not
// depend on the SettingsKey it is checking.
class SettingsKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test writes to the registry
    // without its private folder.
    ASSERT_TRUE(home.Valid());
    home.Use();
  }

  // A key made and filled straight through the registry calls, then closed.
  static void Store(const WCHAR* path, const WCHAR* name, DWORD type, const void* data,
                    DWORD size) {
    HKEY key = nullptr;
    // Creating a key that already exists just opens it, so repeated calls add values to the same
    // key. A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void StoreDword(const WCHAR* name, DWORD value) {
    Store(kTunerPath, name, REG_DWORD, &value, 4);
  }
  static void StoreText(const WCHAR* name, const std::u16string& text) {
    // The size is in bytes and includes the terminator: u"abc" is stored as (3 + 1) * 2 = 8 bytes.
    Store(kTunerPath, name, REG_SZ, text.c_str(),
          static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  }
  static void StoreBytes(const WCHAR* name, std::vector<BYTE> bytes) {
    Store(kTunerPath, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  static bool KeyExists(const WCHAR* path) {
    HKEY key = nullptr;
    // Opens without creating, so asking about a key cannot bring it into being.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  test_support::PrivateHome home{"tw-settings"};
};

TEST_F(SettingsKeyTest, OpenCreatesOnlyWhenAskedAndAFailureKeepsTheHeldKey) {
  SettingsKey settings;
  EXPECT_EQ(settings.Open(HKEY_CURRENT_USER, kTunerPath, KEY_ALL_ACCESS, false), nullptr);
  EXPECT_FALSE(KeyExists(kTunerPath));

  const HKEY created = settings.Open(HKEY_CURRENT_USER, kTunerPath, KEY_ALL_ACCESS, true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(settings.Key(), created);
  EXPECT_TRUE(KeyExists(kTunerPath));
  StoreDword(u"Trigger", 45);

  // A failed open must leave the earlier handle in place. Reading 45 rather than the default 30
  // shows that the handle still works.
  EXPECT_EQ(settings.Open(HKEY_CURRENT_USER, u"Software\\Missing", KEY_ALL_ACCESS, false), nullptr);
  EXPECT_EQ(settings.Key(), created);
  EXPECT_EQ(settings.ReadDword(u"Trigger", 30), 45u);
}

TEST_F(SettingsKeyTest, ReplacingCloseAndDestructionReleaseTheKey) {
  StoreDword(u"Trigger", 1);
  // Declared outside the block so that the handle's value can still be tried after the destructor
  // has run.
  HKEY first;
  {
    SettingsKey settings;
    first = settings.Open(HKEY_CURRENT_USER, kTunerPath, KEY_ALL_ACCESS, false);
    ASSERT_NE(first, nullptr);
    // Closing a handle by hand serves as the probe: ERROR_INVALID_HANDLE means SettingsKey had
    // already closed it. This needs second to differ from first, or the probe would close the key
    // still in use.
    const HKEY second = settings.Open(HKEY_CURRENT_USER, kTunerPath, KEY_READ, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE);  // released by the replacement

    EXPECT_EQ(settings.Close(), ERROR_SUCCESS);
    EXPECT_EQ(settings.Key(), nullptr);
    EXPECT_EQ(RegCloseKey(second), ERROR_INVALID_HANDLE);
    EXPECT_EQ(settings.Close(), ERROR_SUCCESS);  // nothing held

    first = settings.Open(HKEY_CURRENT_USER, kTunerPath, KEY_READ, false);
    ASSERT_NE(first, nullptr);
  }
  EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE);  // released by the destructor
}

TEST_F(SettingsKeyTest, QueryDwordReportsTheRegistryErrorOrTheWrongType) {
  StoreDword(u"Trigger", 250);
  StoreText(u"Long", u"forty");  // 12 bytes: more than the 4 asked for
  StoreText(u"Short", u"a");     // 4 bytes with its terminator: fits, wrong type
  // Four bytes, exactly the size of a DWORD, so only the type can rule this value out.
  StoreBytes(u"Raw", {1, 2, 3, 4});
  SettingsKey settings;
  ASSERT_NE(settings.Open(HKEY_CURRENT_USER, kTunerPath, KEY_READ, false), nullptr);

  struct Case {
    const WCHAR* name;
    LONG result;
  };
  // Long is both too big and of the wrong type, and the size error wins. Short and Raw fit in four
  // bytes, so they get as far as the type check.
  for (const Case& c :
       {Case{u"Long", ERROR_MORE_DATA}, Case{u"Short", ERROR_SETTINGS_WRONG_TYPE},
        Case{u"Raw", ERROR_SETTINGS_WRONG_TYPE}, Case{u"Missing", ERROR_FILE_NOT_FOUND}}) {
    SCOPED_TRACE(platform::Utf8FromUtf16(c.name));
    // The marker 77 shows that a failed query leaves the caller's variable alone, even for Short
    // and Raw, whose data would have fitted.
    DWORD value = 77;
    EXPECT_EQ(settings.QueryDword(c.name, &value), c.result);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(settings.ReadDword(c.name, 30), 30u);
  }

  DWORD value = 0;
  EXPECT_EQ(settings.QueryDword(u"Trigger", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 250u);
  EXPECT_EQ(settings.ReadDword(u"trigger", 30), 250u);  // names ignore case
}

TEST_F(SettingsKeyTest, WithoutAKeyEveryReadPassesTheHandleErrorOn) {
  // Never opened, so it holds no key. The queries can return the handle error, while ReadDword and
  // ReadString have only the caller's default to signal it.
  SettingsKey settings;
  DWORD value = 0;
  DWORD size = 0;
  EXPECT_EQ(settings.QueryDword(u"Trigger", &value), ERROR_INVALID_HANDLE);
  EXPECT_EQ(settings.QueryType(u"Trigger", REG_DWORD, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(settings.ReadDword(u"Trigger", 30), 30u);
  WideString text;
  const WCHAR* fallback = u"none";
  // Compared by address: the caller's own pointer comes back, not a copy of its text.
  EXPECT_EQ(settings.ReadString(u"Path", text, fallback), fallback);
}

TEST_F(SettingsKeyTest, QueryTypeGivesTheSizeOfAValueOfTheExpectedType) {
  StoreText(u"Path", u"abc");
  SettingsKey settings;
  ASSERT_NE(settings.Open(HKEY_CURRENT_USER, kTunerPath, KEY_READ, false), nullptr);
  DWORD size = 0;
  EXPECT_EQ(settings.QueryType(u"Path", REG_SZ, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);  // three characters and the terminator
  // The value exists but is text, so asking for a DWORD gives the wrong-type error, distinct from
  // the not-found error for a missing name.
  EXPECT_EQ(settings.QueryType(u"Path", REG_DWORD, &size), ERROR_SETTINGS_WRONG_TYPE);
  EXPECT_EQ(settings.QueryType(u"Gone", REG_SZ, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsKeyTest, ReadStringGivesTheTextOrTheCallersDefault) {
  StoreText(u"Path", u"/usr/bin/tonewise-appmgr");
  // A null name stands for the key's default value, which is read back below with a null name too.
  StoreText(nullptr, u"default value");
  StoreDword(u"Number", 4);
  SettingsKey settings;
  ASSERT_NE(settings.Open(HKEY_CURRENT_USER, kTunerPath, KEY_READ, false), nullptr);

  WideString text;
  // Wrapping the result in std::u16string compares the characters; two bare pointers would be
  // compared by address, as the fallback checks below intend.
  EXPECT_EQ(std::u16string(settings.ReadString(u"Path", text, u"")), u"/usr/bin/tonewise-appmgr");
  EXPECT_EQ(std::u16string(text.Text()), u"/usr/bin/tonewise-appmgr");
  EXPECT_EQ(std::u16string(settings.ReadString(nullptr, text, u"")), u"default value");

  const WCHAR* fallback = u"fallback";
  EXPECT_EQ(settings.ReadString(u"Number", text, fallback), fallback);
  EXPECT_EQ(settings.ReadString(u"Missing", text, fallback), fallback);
  {
    struct AllocationsFail {
      AllocationsFail() { platform::FailAllocationsAfter(0); }
      ~AllocationsFail() { platform::StopFailingAllocations(); }
    } fail;
    // Path exists and has the right type, so what fails here is the allocation for its text. The
    // caller gets the default, and the string is left empty.
    WideString fresh;
    EXPECT_EQ(settings.ReadString(u"Path", fresh, fallback), fallback);
    EXPECT_TRUE(fresh.IsEmpty());
  }
}

TEST_F(SettingsKeyTest, NarrowFormReadsWhatTheWideFormWrote) {
  // The launcher's look-up: the default value of a machine key, read with 8-bit text.
  const std::u16string stored = u"/opt/appmgr/Stimmgerät";
  // Created by hand because Store always writes under HKEY_CURRENT_USER.
  HKEY machine = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\AppPaths\\Mgr", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &machine, nullptr),
            ERROR_SUCCESS);
  // A bare nullptr name would pick the narrow form and store the 16-bit text as bytes.
  ASSERT_EQ(RegSetValueEx(machine, static_cast<LPCWSTR>(nullptr), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(stored.c_str()),
                          static_cast<DWORD>((stored.size() + 1) * sizeof(WCHAR))),
            ERROR_SUCCESS);
  // This goes to the user's kTunerPath key, not to the machine key that is still open here.
  StoreText(u"Short", u"abc");
  RegCloseKey(machine);

  narrow::SettingsKey key;
  EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, "Software\\Missing", KEY_READ, false), nullptr);
  ASSERT_NE(key.Open(HKEY_LOCAL_MACHINE, "Software\\AppPaths\\Mgr", KEY_READ, false), nullptr);
  narrow::WideString path;
  // The ä is a single 16-bit unit in the registry but the two bytes C3 A4 in UTF-8, so the narrow
  // text must be converted, not merely cut down to 8 bits per character.
  EXPECT_STREQ(key.ReadString(nullptr, path, ""), "/opt/appmgr/Stimmger\xC3\xA4t");
  EXPECT_STREQ(path.Text(), "/opt/appmgr/Stimmger\xC3\xA4t");

  // The same object now moves to the user's key, replacing the machine key it held.
  ASSERT_NE(key.Open(HKEY_CURRENT_USER, "Software\\Brightmoor\\Tonewise\\1.0", KEY_READ, false),
            nullptr);
  // The stored form of "abc" takes 8 bytes, but its narrow form takes 3 + 1 = 4. It therefore fits
  // a DWORD and fails on its type, not with ERROR_MORE_DATA.
  DWORD value = 0;
  EXPECT_EQ(key.QueryDword("Short", &value), ERROR_SETTINGS_WRONG_TYPE);  // "abc" is 4 bytes
  EXPECT_EQ(key.ReadDword("Short", 30), 30u);
}

}  // namespace
