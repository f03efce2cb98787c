// The registry calls as the programs use them: values round-trip through the file, the
// query's size and type rules, handles, keys and where the files live.
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "registry_fixture.h"

namespace {

// Tests share this path without affecting one another because the fixture gives each its own empty
// folder. The four components mean that creating the key also has to create three parents.
constexpr const WCHAR* kTunerKey = u"Software\\Brightmoor\\Tonewise\\1.0";

// Wide text queried back, or nothing on any failure or type other than `expectedType`.
std::optional<std::u16string> QueryWide(HKEY key, LPCWSTR name, DWORD expectedType = REG_SZ) {
  DWORD type = 0;
  DWORD size = 0;
  // Without a buffer the call reports the size in bytes, terminator included, and that figure
  // becomes the capacity for the second call.
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  // The buffer is one unit longer than needed and filled with '#', so a terminator the query
  // failed to write cannot be mistaken for zeroed memory.
  std::vector<WCHAR> buffer(size / sizeof(WCHAR) + 1, u'#');
  // The order of the conditions matters: an odd or zero size is rejected before the index is
  // formed, since size / 2 - 1 would wrap around for 0. For "ab" the size is 6, so buffer[2] must
  // hold the terminator.
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) !=
          ERROR_SUCCESS ||
      type != expectedType || size % 2 != 0 || size == 0 || buffer[size / 2 - 1] != 0) {
    return {};
  }
  // The length leaves out the terminator: 6 bytes give 6 / 2 - 1 = 2 characters.
  return std::u16string(buffer.data(), size / 2 - 1);
}

// Works like QueryWide through the narrow overload, where the size counts UTF-8 bytes, so no
// evenness check applies. The type must be REG_SZ.
std::optional<std::string> QueryNarrow(HKEY key, LPCSTR name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
  std::vector<char> buffer(size + 1, '#');
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ || size == 0 || buffer[size - 1] != 0) {
    return {};
  }
  return std::string(buffer.data(), size - 1);
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
  // The characters need two, three and four bytes in UTF-8, and the last is a surrogate pair in
  // UTF-16, so each length of conversion beyond ASCII is covered.
  const std::u16string wideText = u"Stimmgerät ♪ \U0001D11E";
  // Quotes and backslashes must survive in a file that itself puts names between double quotes.
  const std::string narrowText = "C:\\Programme\\Gerät \"neu\"";
  std::vector<BYTE> binary(100);
  // The cast keeps the low byte, so i = 7 gives 259, stored as 3. Because 37 is odd, the 100 bytes
  // all differ before the two replacements below.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<BYTE>(i * 37);
  // A zero in the middle would cut the data short if binary values were treated as text.
  binary[3] = 0;
  binary[4] = 0xFF;

  HKEY key = Create(HKEY_CURRENT_USER, kTunerKey);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(SetDword(key, u"Trigger", 30), ERROR_SUCCESS);
  EXPECT_EQ(SetText(key, u"Wide", wideText), ERROR_SUCCESS);
  // The size is in bytes and counts the terminator, for the narrow call just as for the wide one.
  EXPECT_EQ(
      RegSetValueEx(key, "Narrow", 0, REG_SZ, reinterpret_cast<const BYTE*>(narrowText.c_str()),
                    static_cast<DWORD>(narrowText.size() + 1)),
      ERROR_SUCCESS);
  EXPECT_EQ(
      RegSetValueEx(key, u"Raw", 0, REG_BINARY, binary.data(), static_cast<DWORD>(binary.size())),
      ERROR_SUCCESS);
  // A null name writes the key's default value, which is read back below by null and by the empty
  // name.
  EXPECT_EQ(SetText(key, nullptr, u"the default"), ERROR_SUCCESS);
  // Line breaks and tabs are accepted in a value's text, although a line break in a name is
  // refused.
  EXPECT_EQ(SetText(key, u"Lines", u"one\ntwo\tthree"), ERROR_SUCCESS);
  // The text must come back with %HOME% still in it: the query returns the stored string and does
  // not expand it.
  const std::u16string expand = u"%HOME%\\x";
  EXPECT_EQ(
      RegSetValueEx(key, u"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand.c_str()),
                    static_cast<DWORD>((expand.size() + 1) * 2)),
      ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // A fresh handle reads everything back from the file.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(key, u"Trigger"), 30u);
  EXPECT_EQ(QueryWide(key, u"Wide"), wideText);
  // Text written by the wide call reaches the narrow one as UTF-8. The expected bytes are spelled
  // out so that the result does not depend on a second conversion.
  EXPECT_EQ(QueryNarrow(key, "Wide"), "Stimmger\xC3\xA4t \xE2\x99\xAA \xF0\x9D\x84\x9E");
  EXPECT_EQ(QueryNarrow(key, "Narrow"), narrowText);
  EXPECT_EQ(QueryWide(key, u"Narrow"), u"C:\\Programme\\Gerät \"neu\"");
  EXPECT_EQ(QueryWide(key, nullptr), u"the default");
  EXPECT_EQ(QueryWide(key, u""), u"the default");  // the empty name is the default value
  EXPECT_EQ(QueryNarrow(key, nullptr), "the default");
  EXPECT_EQ(QueryWide(key, u"Lines"), u"one\ntwo\tthree");
  EXPECT_EQ(QueryWide(key, u"Expand", REG_EXPAND_SZ), expand);

  // The buffer is twice as large as the value, so the size check below passes only if the query
  // lowers the size from 200 to 100.
  std::vector<BYTE> read(200, 0xAA);
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(read.size());
  ASSERT_EQ(RegQueryValueEx(key, u"Raw", nullptr, &type, read.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  ASSERT_EQ(size, binary.size());
  EXPECT_TRUE(std::equal(binary.begin(), binary.end(), read.begin()));
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QuerySizeAndTypeRules) {
  HKEY key = Create(HKEY_CURRENT_USER, kTunerKey);
  ASSERT_EQ(SetDword(key, u"Trigger", 30), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"Long", u"a long text value"), ERROR_SUCCESS);  // 17 characters
  ASSERT_EQ(SetText(key, u"Short", u"ab"), ERROR_SUCCESS);
  // The size of 4 leaves out the literal's terminator, so exactly the four letters are stored.
  ASSERT_EQ(RegSetValueEx(key, u"Four", 0, REG_BINARY, reinterpret_cast<const BYTE*>("wxyz"), 4),
            ERROR_SUCCESS);

  // sizeIn is the capacity offered and sizeOut the size reported afterwards, which is the full
  // size needed even when the data did not fit.
  struct Case {
    const char* name;
    bool wide;
    bool giveData;
    DWORD sizeIn;
    LONG result;
    DWORD type;
    DWORD sizeOut;
  };
  // Sizes depend on the overload for text but not for other types. "Long" has 17 characters, so it
  // takes 18 * 2 = 36 bytes wide and 18 narrow. "Short" with room for 4 bytes is refused wide,
  // where it needs 6, and fits narrow, where it needs 3. "TRIGGER" finds the value despite its
  // different case.
  const Case cases[] = {
      {"Trigger", true, false, 0, ERROR_SUCCESS, REG_DWORD, 4},
      {"Trigger", true, true, 4, ERROR_SUCCESS, REG_DWORD, 4},
      {"TRIGGER", false, true, 8, ERROR_SUCCESS, REG_DWORD, 4},
      {"Trigger", true, true, 3, ERROR_MORE_DATA, REG_DWORD, 4},
      {"Long", true, false, 0, ERROR_SUCCESS, REG_SZ, 36},
      {"Long", true, true, 4, ERROR_MORE_DATA, REG_SZ, 36},
      {"Long", false, true, 4, ERROR_MORE_DATA, REG_SZ, 18},
      {"Long", true, true, 36, ERROR_SUCCESS, REG_SZ, 36},
      {"Short", true, true, 4, ERROR_MORE_DATA, REG_SZ, 6},
      {"Short", false, true, 4, ERROR_SUCCESS, REG_SZ, 3},
      {"Four", true, true, 4, ERROR_SUCCESS, REG_BINARY, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.wide ? " wide" : " narrow") + " size " +
                 std::to_string(c.sizeIn));
    std::vector<BYTE> buffer(64, 0xAA);
    // A start value that is no expected type shows that the query fills in the type even when it
    // refuses the data.
    DWORD type = 0xBAD;
    DWORD size = c.sizeIn;
    LPBYTE data = c.giveData ? buffer.data() : nullptr;
    // Widening one char at a time is enough because the names in the table are ASCII.
    std::u16string wideName(c.name, c.name + std::strlen(c.name));
    const LONG result = c.wide ? RegQueryValueEx(key, wideName.c_str(), nullptr, &type, data, &size)
                               : RegQueryValueEx(key, c.name, nullptr, &type, data, &size);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.sizeOut);
    if (result == ERROR_MORE_DATA) {
      EXPECT_EQ(buffer[0], 0xAA) << "a refused query leaves the buffer alone";
    }
  }

  // A missing value, and a type pointer that may be left out.
  DWORD size = 4;
  DWORD value = 0;
  EXPECT_EQ(
      RegQueryValueEx(key, u"Missing", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size),
      ERROR_FILE_NOT_FOUND);
  // The default value was never set on this key, so asking for it fails like any other missing
  // name.
  EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  size = 4;
  EXPECT_EQ(
      RegQueryValueEx(key, u"Trigger", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(value, 30u);
  // Data without a size to bound it, or a reserved pointer, is refused.
  EXPECT_EQ(
      RegQueryValueEx(key, u"Trigger", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), nullptr),
      ERROR_INVALID_PARAMETER);
  // The reserved pointer must itself be null; pointing it at a zero is not enough.
  DWORD reserved = 0;
  EXPECT_EQ(RegQueryValueEx(key, u"Trigger", &reserved, nullptr, nullptr, &size),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NullClosedAndMadeUpHandlesFailWithoutEffect) {
  HKEY closed = Create(HKEY_CURRENT_USER, kTunerKey);
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  // The three cases are a null handle, one that was valid until it was closed, and a number no
  // call returned.
  const HKEY bad[] = {nullptr, closed, reinterpret_cast<HKEY>(std::uintptr_t{0x12345678})};
  for (HKEY key : bad) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(key));
    DWORD type = 0;
    DWORD value = 30;
    DWORD size = 4;
    // Starts as something other than null, so the check after the failed open proves that the call
    // cleared it.
    HKEY sub = reinterpret_cast<HKEY>(std::uintptr_t{1});
    EXPECT_EQ(
        RegQueryValueEx(key, u"Trigger", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size),
        ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(key, u"Trigger", 30), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(key, u"x", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
    EXPECT_EQ(sub, nullptr);
    EXPECT_EQ(RegCreateKeyEx(key, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValue(key, u"Trigger"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKey(key, u"x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  }
  // The failed writes left the key without values.
  HKEY key = nullptr;
  // The key was created before the loop, so a proper handle can still open it and look for traces
  // of the failed writes.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(key, u"Trigger"), std::nullopt);
  RegCloseKey(key);
  // The predefined roots are always open.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, OpenCreateAndDeleteKeys) {
  HKEY key = reinterpret_cast<HKEY>(std::uintptr_t{1});
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, KEY_ALL_ACCESS, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_FALSE(std::filesystem::exists(UserFile())) << "a failed open writes nothing";

  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  // The same path in other letter case must find the existing key instead of creating a second
  // one.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\brightmoor\\TONEWISE\\1.0", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);

  // Every key along the path exists, and each can be opened relative to its parent.
  HKEY software = nullptr;
  // This handle stays open for the deletions below, which succeed through it although it was
  // opened with KEY_READ.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &software), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyEx(software, u"Brightmoor\\Tonewise", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);

  // A key opened for reading cannot change values.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kTunerKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(key, u"Trigger", 30), ERROR_ACCESS_DENIED);
  // The value does not exist yet, so this result also shows that access is checked before the name
  // is looked up.
  EXPECT_EQ(RegDeleteValue(key, u"Trigger"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);

  key = Create(HKEY_CURRENT_USER, kTunerKey);
  ASSERT_EQ(SetDword(key, u"Trigger", 30), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, u"trigger"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, u"Trigger"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(QueryDword(key, u"Trigger"), std::nullopt);
  // Stored just before the key is deleted, so that the later query would return 31 if the open
  // handle still saw old data.
  ASSERT_EQ(SetDword(key, u"Trigger", 31), ERROR_SUCCESS);

  // Deleting a key takes everything below it; a handle still open on it reads nothing,
  // and writing through it brings the key back.
  EXPECT_EQ(RegDeleteKey(software, u"Brightmoor"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(software, u"Brightmoor"), ERROR_FILE_NOT_FOUND);
  // An empty path is refused; it does not mean the key behind the handle itself.
  EXPECT_EQ(RegDeleteKey(software, u""), ERROR_INVALID_PARAMETER);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Brightmoor\\Tonewise", 0, KEY_READ, &gone),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(QueryDword(key, u"Trigger"), std::nullopt);
  EXPECT_EQ(SetDword(key, u"Trigger", 32), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(key, u"Trigger"), 32u);
  RegCloseKey(key);
  RegCloseKey(software);
}

TEST_F(RegistryTest, TextThatTheFileCannotHoldIsRefused) {
  HKEY key = Create(HKEY_CURRENT_USER, kTunerKey);
  // 0xD800 is the first half of a surrogate pair, and with 'b' after it the text has no valid
  // UTF-8 form.
  const WCHAR loneSurrogate[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(RegSetValueEx(key, u"Bad", 0, REG_SZ, reinterpret_cast<const BYTE*>(loneSurrogate),
                          sizeof loneSurrogate),
            ERROR_INVALID_PARAMETER);
  // In UTF-8 the byte E9 must be followed by two continuation bytes, but here the terminator
  // follows.
  const char notUtf8[] = "caf\xE9";
  EXPECT_EQ(
      RegSetValueEx(key, "Bad", 0, REG_SZ, reinterpret_cast<const BYTE*>(notUtf8), sizeof notUtf8),
      ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetDword(key, u"Two\nLines", 1), ERROR_INVALID_PARAMETER);
  HKEY sub = nullptr;
  EXPECT_EQ(
      RegCreateKeyEx(key, u"Two\nLines", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
      ERROR_INVALID_PARAMETER);
  // Text data ends at its terminator or at the given size, whichever comes first.
  const WCHAR cut[] = u"abc\0def";
  EXPECT_EQ(RegSetValueEx(key, u"Cut", 0, REG_SZ, reinterpret_cast<const BYTE*>(cut), sizeof cut),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryWide(key, u"Cut"), u"abc");
  // Four bytes cover "ab" with no terminator. QueryWide insists on one, so it must have been added
  // by the time the value is read.
  EXPECT_EQ(RegSetValueEx(key, u"Unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>(cut), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryWide(key, u"Unterminated"), u"ab");
  DWORD type = 0;
  DWORD size = 0;
  // Both refused writes used this name, and neither may leave a value behind.
  EXPECT_EQ(RegQueryValueEx(key, u"Bad", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, FilesFollowTheConfigurationFolderAtEachOpen) {
  // The folder is made private when the first write creates it.
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Test");
  ASSERT_EQ(SetDword(key, u"Where", 1), ERROR_SUCCESS);
  RegCloseKey(key);
  struct stat info;
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mask removes the file type bits from st_mode, leaving the permissions: full access for the
  // owner and none for others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(MachineFile()));
  EXPECT_FALSE(std::filesystem::exists(UserFile()));

  // Without XDG_CONFIG_HOME (or with a relative one, which does not count) the files live
  // in ~/.config/tonewise.
  for (const char* config : {static_cast<const char*>(nullptr), "relative/config"}) {
    // The null entry stands for an unset variable. It is cast in the list above because a bare
    // nullptr and a string literal would not give the list a single element type.
    if (config == nullptr) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else {
      ::setenv("XDG_CONFIG_HOME", config, 1);
    }
    // The key is opened after the environment changed, and that is what moves the files: no
    // restart or other call comes between.
    key = Create(HKEY_CURRENT_USER, u"Software\\Test");
    EXPECT_EQ(SetDword(key, u"Where", 2), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ::setenv("XDG_CONFIG_HOME", home.Config().c_str(), 1);
  EXPECT_NE(ReadText(home.Home() / ".config/tonewise/user.reg").find("\"Where\"=dword:00000002"),
            std::string::npos);
  // The first folder still has no user file, so neither pass wrote to the old place.
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

}  // namespace
