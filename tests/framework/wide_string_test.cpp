// WideString and its narrow form: the empty sentinel, exact blocks, copies that alias the
// string's own text, failed allocations, and the loaders (string table, window text,
// formatted text, module path, command line).
#include "framework/wide_string.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/kernel.h"
#include "host/memory.h"
#include "host/utf.h"
#include "platform/kernel.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/wide_string_runtime.h"
#include "platform/windows.h"
#include "private_home.h"

namespace {

// Makes every allocation on this thread fail for the lifetime of the guard.
struct AllocationsFail {
  AllocationsFail() { platform::FailAllocationsAfter(0); }
  ~AllocationsFail() { platform::StopFailingAllocations(); }
};

const WCHAR* Sentinel() {
  static const WideString empty;
  return empty.Text();
}
const char* NarrowSentinel() {
  static const narrow::WideString empty;
  return empty.Text();
}

std::u16string Of(const WideString& s) { return s.Text(); }

// The 1100-character string 60 of the test string table: a, b, c ... z, a, b ...
std::string LongText(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST(WideString, EmptyStringsShareTheSentinel) {
  WideString fresh;
  EXPECT_EQ(fresh.Text(), Sentinel());
  EXPECT_EQ(fresh.Text()[0], 0);
  EXPECT_TRUE(fresh.IsEmpty());
  EXPECT_FALSE(fresh.OwnsBlock());
  EXPECT_EQ(fresh.Length(), 0u);

  // Each of these empties a string that held text; destroying it afterwards frees nothing
  // (freeing the static sentinel would abort under the address sanitizer).
  const std::vector<std::pair<const char*, std::function<void(WideString&)>>> emptying = {
      {"Assign(empty)", [](WideString& s) { s.Assign(u""); }},
      {"Assign(null)", [](WideString& s) { s.Assign(static_cast<const WCHAR*>(nullptr)); }},
      {"Assign(empty string)", [](WideString& s) { s.Assign(WideString()); }},
      {"Reserve(0)", [](WideString& s) { EXPECT_EQ(s.Reserve(0), Sentinel()); }},
      {"Resize(0)", [](WideString& s) { EXPECT_EQ(s.Resize(0), Sentinel()); }},
      {"Clear", [](WideString& s) { EXPECT_EQ(s.Clear(), Sentinel()); }},
  };
  for (const auto& [name, empty] : emptying) {
    SCOPED_TRACE(name);
    WideString s(u"text");
    ASSERT_TRUE(s.OwnsBlock());
    empty(s);
    EXPECT_EQ(s.Text(), Sentinel());
    EXPECT_TRUE(s.IsEmpty());
  }
}

TEST(WideString, ReserveGivesRoomForTheTextAndItsTerminator) {
  WideString s;
  WCHAR* room = s.Reserve(5);
  ASSERT_NE(room, Sentinel());
  EXPECT_EQ(room[0], 0);  // a fresh block holds empty text
  for (int i = 0; i < 5; ++i) room[i] = static_cast<WCHAR>(u'v' + i);
  room[5] = 0;  // the sixth character: beyond it the sanitizer would object
  EXPECT_EQ(Of(s), u"vwxyz");
}

TEST(WideString, ResizeKeepsTheContentAndCutsWithATerminator) {
  WideString s(u"hello");
  s.Resize(20 * sizeof(WCHAR));
  EXPECT_EQ(Of(s), u"hello");
  // Shrinking below the text keeps what fits and stays terminated.
  s.Resize(3 * sizeof(WCHAR));
  EXPECT_EQ(Of(s), u"he");
}

TEST(WideString, AssignAndAppendCopyWithoutSharing) {
  const std::u16string source = u"Tone";
  WideString s(source.c_str());
  EXPECT_NE(s.Text(), source.c_str());
  EXPECT_EQ(Of(s), u"Tone");
  EXPECT_EQ(Of(WideString().Assign(s)), u"Tone");

  EXPECT_EQ(std::u16string(s.Append(u"wise")), u"Tonewise");
  EXPECT_EQ(s.Length(), 8u);
  const WCHAR* before = s.Text();
  EXPECT_EQ(s.Append(u""), before);
  EXPECT_EQ(s.Append(nullptr), before);

  WideString fromEmpty;
  fromEmpty.Append(u"x");
  EXPECT_EQ(Of(fromEmpty), u"x");
}

TEST(WideString, CopiesOfItsOwnTextSurviveTheReallocation) {
  WideString s(u"hello");
  s.Assign(s);
  EXPECT_EQ(Of(s), u"hello");
  s.Assign(s.Text() + 2);  // a suffix of its own block
  EXPECT_EQ(Of(s), u"llo");
  s.Append(s.Text());
  EXPECT_EQ(Of(s), u"llollo");
  s.Append(s.Text() + 4);
  EXPECT_EQ(Of(s), u"llollolo");
}

TEST(WideString, TakeFromMovesTheBlockAndEmptiesTheGiver) {
  WideString giver(u"moved");
  WideString taker(u"replaced");
  const WCHAR* block = giver.Text();
  EXPECT_EQ(taker.TakeFrom(giver), Sentinel());
  EXPECT_EQ(taker.Text(), block);  // taken over, not copied
  EXPECT_EQ(Of(taker), u"moved");
  EXPECT_EQ(giver.Text(), Sentinel());

  taker.TakeFrom(taker);
  EXPECT_EQ(Of(taker), u"moved");

  taker.TakeFrom(giver);  // taking an empty string empties the taker
  EXPECT_EQ(taker.Text(), Sentinel());
}

TEST(WideString, FailedAllocationsLeaveItEmptyAndHandOutTheSentinel) {
  using Operation = std::function<const WCHAR*(WideString&)>;
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"Assign", [](WideString& s) { return s.Assign(u"longer text than before").Text(); }},
      {"Reserve", [](WideString& s) -> const WCHAR* { return s.Reserve(40); }},
      {"Resize", [](WideString& s) -> const WCHAR* { return s.Resize(80); }},
      {"Append", [](WideString& s) { return s.Append(u" and more"); }},
      {"LoadString",
       [](WideString& s) {
         EXPECT_EQ(s.LoadString(1), 0);
         return s.Text();
       }},
      {"Format", [](WideString& s) { return s.Format(100, u"About %s", u"Tonewise"); }},
      {"LoadModulePath",
       [](WideString& s) {
         EXPECT_FALSE(s.LoadModulePath());
         return s.Text();
       }},
  };
  for (const auto& [name, operation] : operations) {
    for (const WCHAR* before : {u"", u"old text"}) {
      SCOPED_TRACE(std::string(name) + (before[0] == 0 ? " on an empty string" : " on text"));
      WideString s(before);
      const WCHAR* result;
      {
        AllocationsFail fail;
        result = operation(s);
      }
      EXPECT_EQ(result, Sentinel());
      EXPECT_EQ(s.Text(), Sentinel());
    }
  }
}

TEST(WideString, FormatKeepsOnlyResultsThatFit) {
  const std::u16string hundred(100, u'x');
  const std::u16string hundredOne(101, u'x');
  WideString s;
  EXPECT_EQ(std::u16string(s.Format(100, u"About %s", u"Tonewise")), u"About Tonewise");
  EXPECT_EQ(Of(s), u"About Tonewise");
  EXPECT_EQ(std::u16string(WideString().Format(10, u"%06.2f|%d", 3.14159, -7)), u"003.14|-7");

  s.Format(100, u"%s", hundred.c_str());
  EXPECT_EQ(Of(s), hundred);
  s.Format(100, u"%s", hundredOne.c_str());
  EXPECT_EQ(s.Text(), Sentinel());

  s.Assign(u"kept until the format fails");
  EXPECT_EQ(s.Format(5, u"%d", 123456), Sentinel());
  EXPECT_EQ(s.Format(0, u"x"), Sentinel());
}

TEST(WideString, LoadStringCopiesExactlyTheStoredLength) {
  WideString s;
  // String 2 follows string 1 in the same block: reading on would pick it up.
  EXPECT_EQ(s.LoadString(1), 14);
  EXPECT_EQ(Of(s), u"Tonewise Setup");
  EXPECT_EQ(s.LoadString(51), 10);
  EXPECT_EQ(Of(s), u"Stimmgerät");
  // A length above 255 needs both bytes of the stored length.
  EXPECT_EQ(s.LoadString(60), 1100);
  EXPECT_EQ(platform::Utf8FromUtf16(s.Text()), LongText(1100));

  EXPECT_EQ(s.LoadString(999), 0);
  EXPECT_EQ(s.Text(), Sentinel());
}

TEST(WideString, LoadCommandLineAndModulePath) {
  const char* wakeup[] = {"tonewise", "AppRunAfterWakeup"};
  platform::SetCommandLineArguments(2, wakeup);
  WideString s;
  EXPECT_TRUE(s.LoadCommandLine());
  EXPECT_EQ(Of(s), u"AppRunAfterWakeup");
  const char* plain[] = {"tonewise"};
  platform::SetCommandLineArguments(1, plain);
  EXPECT_TRUE(s.LoadCommandLine());
  EXPECT_EQ(s.Text(), Sentinel());

  ASSERT_TRUE(s.LoadModulePath());
  EXPECT_EQ(platform::Utf8FromUtf16(s.Text()),
            std::filesystem::read_symlink("/proc/self/exe").string());
}

// A folder deeper than the 260 characters the program's path was once read into.
std::filesystem::path LongFolder(const std::filesystem::path& root) {
  std::filesystem::path folder = root;
  for (int i = 0; i < 6; ++i) {
    folder /= "a folder name long enough to need several of them " + std::to_string(i);
  }
  return folder;
}

// A copy of this test program installed under a long path runs the test above there: the
// path it reads must be its whole real path, not one cut at some fixed length.
TEST(WideString, LoadModulePathReadsAPathOfAnyLength) {
  const test_support::TempFolder temp("tw-module-path");
  ASSERT_TRUE(temp.Valid());
  const std::filesystem::path folder = LongFolder(temp.Path());
  const std::filesystem::path copy = folder / "tw_framework_tests";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::filesystem::read_symlink("/proc/self/exe"), copy);
  ASSERT_GT(copy.string().size(), 300u);

  std::string program = copy.string();
  std::string filter = "--gtest_filter=WideString.LoadCommandLineAndModulePath";
  char* argv[] = {program.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy read a different path than its own";
}

class WindowText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = u"TwStringTestWindow";
    RegisterClass(&wc);
  }
  HWND Make(const WCHAR* title) {
    HWND w = CreateWindowEx(0, u"TwStringTestWindow", title, 0, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandle(nullptr), nullptr);
    EXPECT_NE(w, nullptr);
    return w;
  }
};

TEST_F(WindowText, LoadsTheTextOrEmptiesTheString) {
  HWND titled = Make(u"Welcome");
  WideString s(u"previous");
  EXPECT_EQ(std::u16string(s.LoadWindowText(titled)), u"Welcome");
  EXPECT_EQ(s.Length(), 7u);

  HWND untitled = Make(u"");
  EXPECT_EQ(s.LoadWindowText(untitled), Sentinel());

  s.Assign(u"previous");
  DestroyWindow(titled);
  EXPECT_EQ(s.LoadWindowText(titled), Sentinel());  // a window that is gone has no text
  DestroyWindow(untitled);
}

TEST(NarrowWideString, LoadStringCopiesIntoAFixedBlock) {
  narrow::WideString s("previous");
  EXPECT_EQ(s.LoadString(1), 14);
  EXPECT_STREQ(s.Text(), "Tonewise Setup");
  EXPECT_EQ(s.LoadString(51), 11);
  EXPECT_STREQ(s.Text(), "Stimmger\xC3\xA4t");
  // The block holds 1024 characters: longer strings stop at 1023 and the terminator.
  EXPECT_EQ(s.LoadString(60), 1023);
  EXPECT_EQ(std::string(s.Text()), LongText(1023));

  EXPECT_EQ(s.LoadString(999), 0);
  EXPECT_EQ(s.Text(), NarrowSentinel());
}

TEST(NarrowWideString, AppendGrowsToTheCombinedText) {
  narrow::WideString path("/opt/tonewise/");
  EXPECT_STREQ(path.Append("Setup.ini"), "/opt/tonewise/Setup.ini");
  EXPECT_EQ(path.Length(), 23u);
  path.Append(path.Text() + 14);
  EXPECT_STREQ(path.Text(), "/opt/tonewise/Setup.iniSetup.ini");

  narrow::WideString empty;
  EXPECT_STREQ(empty.Append("x"), "x");
  {
    AllocationsFail fail;
    EXPECT_EQ(path.Append("more"), NarrowSentinel());
  }
  EXPECT_TRUE(path.IsEmpty());
}

}  // namespace
