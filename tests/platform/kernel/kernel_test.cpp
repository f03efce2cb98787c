#include "platform/kernel.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "host/activity.h"
#include "host/clock.h"
#include "host/kernel.h"
#include "host/kernel_object.h"
#include "host/utf.h"
#include "platform/wide_string_runtime.h"

namespace clk = platform::clock;

namespace {

DWORD ErrorCode(LONG code) { return static_cast<DWORD>(code); }

// Until every thread of the program's own is blocked in a host wait with nothing ready:
// a waiter has started waiting, a thread that could run has run. The limit only guards
// against a broken host.
bool Quiet() { return platform::activity::WaitUntilQuiet(std::chrono::seconds(30)); }

// Runs `wait` on a thread counted among the program's from before it starts, so that
// Quiet() tells when it is blocked in that wait. The result is set before the thread stops
// counting, so a wait that ended is seen to have ended.
class Waiter {
 public:
  explicit Waiter(std::function<DWORD()> wait) : result(answer.get_future()) {
    thread = std::thread([this, wait = std::move(wait),
                          member = platform::activity::Membership::Enlist()]() mutable {
      platform::activity::Membership mine = std::move(member);  // leaves at the end
      mine.Adopt();
      answer.set_value(wait());
    });
  }
  ~Waiter() { thread.join(); }
  bool Ended() const {
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  DWORD Get() { return result.get(); }

 private:
  std::promise<DWORD> answer;
  std::future<DWORD> result;
  std::thread thread;
};

// CreateThread with the calling thread counted among the program's for the moment, so that
// the new thread is one of them (parked while suspended) and Quiet() waits for it too.
HANDLE CreateCountedThread(LPTHREAD_START_ROUTINE entry, void* parameter, DWORD flags,
                           DWORD* id = nullptr) {
  const platform::activity::Membership creator = platform::activity::JoinCurrentThread();
  return CreateThread(nullptr, 0, entry, parameter, flags, id);
}

struct ManualTime {
  ManualTime() { clk::UseManualTime(1000); }
  ~ManualTime() { clk::UseRealTime(); }
};

// Closes the handle at the end of the test, so a failing assertion leaks nothing.
struct Owned {
  HANDLE handle;
  explicit Owned(HANDLE h) : handle(h) {}
  ~Owned() {
    if (handle != nullptr) CloseHandle(handle);
  }
  operator HANDLE() const { return handle; }
};

// A thread body that blocks until `gate` is set, then sets `done` and returns `code`.
struct GatedWork {
  HANDLE gate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> ran{false};
  DWORD code = 0;
  ~GatedWork() {
    CloseHandle(gate);
    CloseHandle(done);
  }
  static DWORD Entry(void* self) {
    auto* work = static_cast<GatedWork*>(self);
    work->ran = true;
    WaitForSingleObject(work->gate, INFINITE);
    const DWORD code = work->code;  // `work` may be gone once `done` is set
    SetEvent(work->done);
    return code;
  }
};

struct EventCase {
  BOOL manual;
  BOOL initial;
  DWORD firstPoll;
  DWORD secondPoll;
};

TEST(Events, ManualAndAutoResetTable) {
  const EventCase cases[] = {
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},  // manual stays signalled
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},  // auto is taken by the one wait
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << " initial " << c.initial);
    Owned event(CreateEvent(nullptr, c.manual, c.initial, nullptr));
    ASSERT_NE(event.handle, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.firstPoll);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.secondPoll);

    // A signal set while nobody waits is kept, and reset clears it.
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(SetEvent(event));  // setting twice is still one signal
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), c.manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  }
}

TEST(Events, NarrowNameFormCreatesAnUnnamedEvent) {
  Owned a(CreateEvent(nullptr, TRUE, FALSE, "same"));
  Owned b(CreateEvent(nullptr, TRUE, FALSE, "same"));
  ASSERT_NE(a.handle, nullptr);
  ASSERT_NE(b.handle, nullptr);
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);  // not shared by name
}

TEST(WaitAny, LowestSignalledIndexWinsAndOnlyItsSignalIsTaken) {
  Owned buffer(CreateEvent(nullptr, FALSE, FALSE, nullptr));  // completion: auto reset
  Owned stop(CreateEvent(nullptr, TRUE, FALSE, nullptr));     // stop request: manual
  const HANDLE both[] = {buffer, stop};
  SetEvent(buffer);
  SetEvent(stop);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);  // stop stays set

  // In the other order the stop event wins and the buffer's signal is left alone.
  SetEvent(buffer);
  const HANDLE reversed[] = {stop, buffer};
  EXPECT_EQ(WaitForMultipleObjects(2, reversed, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(buffer, 0), WAIT_OBJECT_0);
}

TEST(WaitAny, BlockedWaiterWakesForTheObjectThatIsSet) {
  Owned a(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  Owned b(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  const HANDLE both[] = {a, b};
  Waiter waiter([&] { return WaitForMultipleObjects(2, both, FALSE, INFINITE); });
  EXPECT_TRUE(Quiet());
  EXPECT_FALSE(waiter.Ended());
  SetEvent(b);
  EXPECT_EQ(waiter.Get(), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);  // the waiter took it
}

TEST(WaitAny, ClosingAWaitedHandleLeavesTheWaitIntact) {
  HANDLE a = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  Owned b(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  const HANDLE both[] = {a, b};
  Waiter waiter([&] { return WaitForMultipleObjects(2, both, FALSE, INFINITE); });
  EXPECT_TRUE(Quiet());
  EXPECT_TRUE(CloseHandle(a));
  SetEvent(b);
  EXPECT_EQ(waiter.Get(), WAIT_OBJECT_0 + 1);
}

TEST(Waits, TimeOutsRunOnTheHostClock) {
  ManualTime manual;
  EXPECT_EQ(GetTickCount(), 1000u);
  Owned event(CreateEvent(nullptr, TRUE, FALSE, nullptr));

  // A zero time-out answers at once even though manual time never moves.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);

  Waiter waiter([&] { return WaitForSingleObject(event, 500); });
  EXPECT_TRUE(Quiet()) << "the waiter never started waiting";  // its time-out began at 1000
  clk::Advance(499);
  // Still waiting once it has looked at the new time: one millisecond before its end.
  EXPECT_TRUE(Quiet());
  EXPECT_FALSE(waiter.Ended());
  clk::Advance(1);
  EXPECT_EQ(waiter.Get(), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount(), 1500u);
}

TEST(Waits, StaleMadeUpAndNonWaitableHandlesFail) {
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(closed));

  struct NotWaitable : platform::kernel::KernelObject {};
  Owned plain(platform::kernel::AddHandle(std::make_shared<NotWaitable>()));
  Owned good(CreateEvent(nullptr, TRUE, TRUE, nullptr));

  const HANDLE bad[] = {closed, nullptr, reinterpret_cast<HANDLE>(std::uintptr_t{0x1234}),
                        plain.handle};
  for (HANDLE h : bad) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ErrorCode(ERROR_INVALID_HANDLE));
    const HANDLE mixed[] = {good, h};
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_FAILED);
  }
  SetLastError(0);
  EXPECT_FALSE(SetEvent(closed));
  EXPECT_EQ(GetLastError(), ErrorCode(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ(ResumeThread(good), 0xFFFFFFFFu);  // an event is not a thread

  const HANDLE one[] = {good};
  EXPECT_EQ(WaitForMultipleObjects(1, one, TRUE, 0), WAIT_FAILED);  // wait-all unsupported
  EXPECT_EQ(WaitForMultipleObjects(0, one, FALSE, 0), WAIT_FAILED);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
  GatedWork work;
  work.code = 42;
  SetEvent(work.gate);
  DWORD id = 0;
  Owned thread(CreateCountedThread(&GatedWork::Entry, &work, CREATE_SUSPENDED, &id));
  ASSERT_NE(thread.handle, nullptr);
  EXPECT_NE(id, 0u);

  EXPECT_TRUE(Quiet());  // had it run, it would have finished by now
  EXPECT_FALSE(work.ran);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(work.ran);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(ResumeThread(thread), 0u);
}

TEST(Threads, HandleIsSignalledBeforeAndAfterTheEndAndStaysValid) {
  GatedWork work;
  Owned thread(CreateThread(nullptr, 0, &GatedWork::Entry, &work, 0, nullptr));
  ASSERT_NE(thread.handle, nullptr);

  // A wait that starts while the thread runs returns when it ends...
  Waiter early([&] { return WaitForSingleObject(thread, INFINITE); });
  EXPECT_TRUE(Quiet());
  EXPECT_FALSE(early.Ended());
  SetEvent(work.gate);
  EXPECT_EQ(early.Get(), WAIT_OBJECT_0);
  // ...and waits after the end return at once, every time.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
}

TEST(Threads, ClosingTheHandleLeavesTheThreadRunning) {
  GatedWork work;
  HANDLE thread = CreateThread(nullptr, 0, &GatedWork::Entry, &work, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
  SetEvent(work.gate);
  EXPECT_EQ(WaitForSingleObject(work.done, INFINITE), WAIT_OBJECT_0);
}

TEST(Threads, NeverResumedThreadDoesNotRunOnceItsHandleIsClosed) {
  GatedWork work;
  SetEvent(work.gate);
  HANDLE thread = CreateCountedThread(&GatedWork::Entry, &work, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_TRUE(Quiet());  // it has ended, or waits still: either way it had its chance to run
  EXPECT_FALSE(work.ran);
}

TEST(Threads, IdentityAndPriority) {
  struct Seen {
    std::atomic<DWORD> id{0};
    std::atomic<int> nice{0};
    static DWORD Entry(void* self) {
      static_cast<Seen*>(self)->id = GetCurrentThreadId();
      static_cast<Seen*>(self)->nice = getpriority(PRIO_PROCESS, 0);  // this thread's own
      return 0;
    }
  } seen;
  DWORD id = 0;
  Owned thread(CreateThread(nullptr, 0, &Seen::Entry, &seen, CREATE_SUSPENDED, &id));
  ASSERT_NE(thread.handle, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
  SetLastError(0);
  EXPECT_FALSE(SetThreadPriority(thread, 8));
  EXPECT_EQ(GetLastError(), ErrorCode(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);

  ResumeThread(thread);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(seen.id.load(), id);
  EXPECT_NE(GetCurrentThreadId(), id);
  // Lowering a thread's priority is always allowed, so the request must have reached it.
  const int mainNice = getpriority(PRIO_PROCESS, 0);
  if (mainNice < 19) {
    EXPECT_GT(seen.nice.load(), mainNice);
  }
}

TEST(LastError, IsKeptPerThread) {
  SetLastError(ErrorCode(ERROR_ACCESS_DENIED));
  std::thread([] {
    EXPECT_EQ(GetLastError(), 0u);
    SetLastError(ErrorCode(ERROR_FILE_NOT_FOUND));
  }).join();
  EXPECT_EQ(GetLastError(), ErrorCode(ERROR_ACCESS_DENIED));
}

struct CommandLineCase {
  std::vector<const char*> arguments;  // after the program name
  const char* expected;
};

TEST(CommandLine, ArgumentsWithoutTheProgramNameQuotedAsTheyWouldBeSplit) {
  const CommandLineCase cases[] = {
      {{}, ""},
      {{"AppRunAfterWakeup"}, "AppRunAfterWakeup"},
      {{"a", "b"}, "a b"},
      {{"two words", "x"}, "\"two words\" x"},
      {{""}, "\"\""},
      {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
      {{"C:\\dir\\"}, "C:\\dir\\"},              // no quoting, backslashes as they are
      {{"with space\\"}, "\"with space\\\\\""},  // doubled before the closing quote
      {{"a\\\\\"b"}, "\"a\\\\\\\\\\\"b\""},      // a\\"b: pairs doubled, quote escaped
      {{"tab\there"}, "\"tab\there\""},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"/opt/tonewise/bin/tonewise"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    platform::SetCommandLineArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(std::string(GetCommandLineA()), c.expected);
    EXPECT_EQ(std::u16string(GetCommandLine()), platform::Utf16FromUtf8(c.expected));
  }
  const char* wakeup[] = {"tonewise", "AppRunAfterWakeup"};
  platform::SetCommandLineArguments(2, wakeup);
  EXPECT_EQ(wcscmp(GetCommandLine(), u"AppRunAfterWakeup"), 0);
}

TEST(ModuleFileName, RealPathOfTheProgramAndTruncation) {
  WCHAR wide[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, wide, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::u16string path(wide);
  EXPECT_EQ(path.size(), length);
  EXPECT_EQ(path.front(), u'/');
  EXPECT_NE(path.find(u"tw_platform_kernel_tests"), std::u16string::npos);

  char narrow[MAX_PATH + 1] = {};
  EXPECT_EQ(GetModuleFileName(nullptr, narrow, MAX_PATH), length);
  EXPECT_EQ(platform::Utf16FromUtf8(narrow), path);

  char small[6];
  SetLastError(0);
  EXPECT_EQ(GetModuleFileName(nullptr, small, 6), 6u);
  EXPECT_EQ(GetLastError(), ErrorCode(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small), platform::Utf8FromUtf16(path.substr(0, 5)));
}

TEST(FormatMessage, SystemTextsForKnownCodesOnly) {
  char narrow[200];
  const DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                                ErrorCode(ERROR_FILE_NOT_FOUND), 0x400, narrow, 200, nullptr);
  EXPECT_GT(n, 0u);
  EXPECT_EQ(std::string(narrow).size(), n);

  WCHAR wide[200];
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ErrorCode(ERROR_FILE_NOT_FOUND),
                          0x400, wide, 200, nullptr),
            n);
  EXPECT_EQ(platform::Utf8FromUtf16(wide), narrow);

  // The codes a failed program start can leave all have a text of their own.
  for (LONG code : {ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_EXE_FORMAT,
                    ERROR_NO_ASSOCIATION, ERROR_NOT_ENOUGH_MEMORY}) {
    char other[200];
    EXPECT_GT(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ErrorCode(code), 0x400, other, 200,
                            nullptr),
              0u);
    EXPECT_NE(std::string(other), narrow);
  }

  SetLastError(0);
  EXPECT_EQ(
      FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x1234567, 0x400, narrow, 200, nullptr),
      0u);
  EXPECT_EQ(GetLastError(), ErrorCode(ERROR_MR_MID_NOT_FOUND));
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ErrorCode(ERROR_FILE_NOT_FOUND),
                          0x400, narrow, 5, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), ErrorCode(ERROR_INSUFFICIENT_BUFFER));
}

TEST(FormatMessage, ErrnoValuesMapToCodesWithTexts) {
  EXPECT_EQ(platform::ErrorFromErrno(ENOENT), ErrorCode(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(platform::ErrorFromErrno(EACCES), ErrorCode(ERROR_ACCESS_DENIED));
  EXPECT_EQ(platform::ErrorFromErrno(ENOEXEC), ErrorCode(ERROR_BAD_EXE_FORMAT));
  const DWORD pipe = platform::ErrorFromErrno(EPIPE);  // no code of its own
  char text[200];
  ASSERT_GT(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, pipe, 0x400, text, 200, nullptr),
            0u);
  EXPECT_NE(std::string(text).find(strerror(EPIPE)), std::string::npos);
}

}  // namespace
