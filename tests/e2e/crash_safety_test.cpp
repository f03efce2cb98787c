// Outside events must not cost the user the setting. The real tuner, and a bare program
// that does nothing but write the registry, are killed again and again at random
// moments, most of them while the store is being replaced; after every kill the store
// must read back whole and hold either the value from before or the new one.
//
// TONEWISE_CRASH_KILLS and TONEWISE_CRASH_WRITER_KILLS change how many kills each test
// makes (200 by default). The kill moments are drawn from a fixed seed, so every run makes
// the same choices; TONEWISE_CRASH_SEED picks another seed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "folder_watch.h"
#include "platform/registry.h"
#include "private_home.h"
#include "reg_file_format.h"
#include "spawned_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tw_e2e::EnvironmentWith;
using tw_e2e::FolderWatch;
using tw_e2e::IsTemporaryOf;
using tw_e2e::SpawnedProgram;

constexpr char kTunerKey[] = "Software\\Brightmoor\\Tonewise\\1.0";
constexpr char kTrigger[] = "Trigger";
constexpr DWORD kDefaultTrigger = 30;

// The trigger slider's row on the 240 x 320 screen, and a point left of its channel: the
// stylus put down there takes the thumb to the lowest position, and dragging on from
// there leaves it under the end point, whatever it was before.
constexpr int kSliderRow = 234;
constexpr int kLeftOfSlider = 64;
// Where the drags end: each gives a value of its own, all far enough from the lowest
// that the starting point is never on the thumb.
constexpr int kTargets[] = {95, 120, 150, 175, 205, 228};
constexpr int kTargetCount = sizeof kTargets / sizeof kTargets[0];

constexpr int kRunLimitMs = 30000;  // generous: sanitizer builds start slowly
constexpr int kDefaultSeed = 1;

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

std::string ReadText(const std::string& path, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::set<std::string> TemporariesOf(const std::string& folder, const std::string& file) {
  std::set<std::string> found;
  for (const std::string& name : NamesIn(folder)) {
    if (IsTemporaryOf(file, name)) found.insert(name);
  }
  return found;
}

// The store as a program starting now would find it: the file read and parsed as it
// stands, and one value of one key.
struct StoreReading {
  std::string problem;  // empty when the file is there, whole and holds the value
  std::optional<DWORD> value;
  platform::registry::Hive hive;
  std::string text;
};

StoreReading ReadStore(const std::string& file, const std::string& keyPath,
                       const std::string& name) {
  StoreReading r;
  bool exists = false;
  r.text = ReadText(file, exists);
  if (!exists) {
    r.problem = "the file is missing";
    return r;
  }
  if (r.text.empty()) {
    r.problem = "the file is empty";
    return r;
  }
  platform::registry::ParseResult parsed =
      platform::registry::ParseRegFile(r.text, "HKEY_CURRENT_USER");
  if (!parsed.ok) {
    r.problem =
        "the file is damaged at line " + std::to_string(parsed.line) + ": " + parsed.problem;
    return r;
  }
  r.hive = std::move(parsed.hive);
  const platform::registry::Key* key = r.hive.Find(keyPath);
  const platform::registry::Value* value = key != nullptr ? key->FindValue(name) : nullptr;
  if (value == nullptr) {
    r.problem = "the value is missing";
    return r;
  }
  if (value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) {
    r.problem = "the value is not a number";
    return r;
  }
  DWORD number;
  std::memcpy(&number, value->data.data(), sizeof number);
  r.value = number;
  return r;
}

// The same value through the registry calls, as the program reads it.
std::optional<DWORD> QueryDword(const char* keyPath, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG result =
      RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return {};
  return value;
}

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::make_unique<test_support::PrivateHome>("tw-crash");
    ASSERT_TRUE(home->Valid());
    home->Use();
    root = home->Root().string();
    config = home->Config().string();
    runtime = home->Run().string();
    folder = home->Settings().string();
    store = folder + "/user.reg";
    log = root + "/programs.log";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);

    const int seed = EnvInt("TONEWISE_CRASH_SEED", kDefaultSeed);
    random.seed(static_cast<unsigned>(seed));
    RecordProperty("seed", seed);
    std::printf("seed %d (TONEWISE_CRASH_SEED chooses another)\n", seed);
  }

  void TearDown() override {
    if (HasFailure()) {
      std::printf("kept %s for a look; the programs' output ends with:\n%s\n", root.c_str(),
                  LogTail().c_str());
      home->Keep();
    }
    home.reset();
  }

  std::string LogTail() const {
    bool exists;
    const std::string text = ReadText(log, exists);
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
  }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  // The tuner, headless on the built-in input, playing `script`.
  std::unique_ptr<SpawnedProgram> StartTuner(const std::string& script) {
    const std::string path = root + "/script";
    std::ofstream(path, std::ios::trunc) << script;
    const std::vector<std::string> env = EnvironmentWith(
        {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TONEWISE_SCREEN", "TONEWISE_AUDIO",
         "TONEWISE_SCRIPT", "TONEWISE_ZOOM", "TONEWISE_SCREEN_SIZE", "DISPLAY", "WAYLAND_DISPLAY"},
        {"XDG_CONFIG_HOME=" + config, "XDG_RUNTIME_DIR=" + runtime, "TONEWISE_SCREEN=headless",
         "TONEWISE_AUDIO=demo", "TONEWISE_SCRIPT=" + path});
    return std::make_unique<SpawnedProgram>(std::vector<std::string>{TONEWISE_BINARY}, env, log);
  }

  // Drags the trigger to the target and quits, by the close button or by Ctrl+Q.
  static std::string DragAndQuit(int target, bool byKey) {
    return "drag " + std::to_string(kLeftOfSlider) + " " + std::to_string(kSliderRow) + " " +
           std::to_string(target) + " " + std::to_string(kSliderRow) + "\n" +
           (byKey ? "key ctrl+q\n" : "close\n");
  }

  // What is wrong with the tuner's files after a run that started from `before` and
  // meant to write `after`; empty when nothing is.
  std::string TunerFilesProblem(DWORD before, DWORD after, std::optional<DWORD>& now) {
    const StoreReading r = ReadStore(store, kTunerKey, kTrigger);
    now = r.value;
    if (!r.problem.empty()) return r.problem + "\n" + r.text;
    if (*r.value != before && *r.value != after) {
      return "holds " + std::to_string(*r.value) + ", neither the old " + std::to_string(before) +
             " nor the new " + std::to_string(after);
    }
    if (QueryDword(kTunerKey, kTrigger) != r.value) return "the registry calls read another value";
    for (const std::string& name : NamesIn(folder)) {
      if (name.find(".damaged-") != std::string::npos)
        return "a damaged file was set aside: " + name;
    }
    // The wake-up list names nothing but the tuner, whatever moment it was stopped at.
    bool exists;
    std::istringstream lines(ReadText(folder + "/wakeup", exists));
    const std::string tuner = fs::canonical(TONEWISE_BINARY).string();
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line != tuner) return "the wake-up list holds \"" + line + "\"";
    }
    return std::string();
  }

  std::unique_ptr<test_support::PrivateHome> home;
  std::string root, config, runtime, folder, store, log;
  std::mt19937 random;
};

enum class Moment { Anywhere, NearTheEnd, DuringTheWrite };

const char* NameOf(Moment m) {
  switch (m) {
    case Moment::Anywhere:
      return "anywhere in the run";
    case Moment::NearTheEnd:
      return "near the end";
    case Moment::DuringTheWrite:
      return "during the write";
  }
  return "";
}

TEST_F(CrashSafety, KillingTheTunerAroundItsWriteNeverLosesTheTrigger) {
  // Each target once without interruption: the value it gives and how long a run takes.
  DWORD values[kTargetCount];
  Clock::duration runTime = Clock::duration::max();
  for (int i = 0; i < kTargetCount; ++i) {
    const auto started = Clock::now();
    auto run = StartTuner(DragAndQuit(kTargets[i], i % 2 == 1));
    ASSERT_TRUE(run->Started());
    ASSERT_TRUE(run->Wait(kRunLimitMs));
    runTime = std::min(runTime, Clock::now() - started);  // the first start is the slowest
    ASSERT_TRUE(run->ExitedCleanly()) << "status " << run->Status();
    const StoreReading r = ReadStore(store, kTunerKey, kTrigger);
    ASSERT_EQ(r.problem, "") << r.text;
    values[i] = *r.value;
  }
  const std::set<DWORD> distinct(values, values + kTargetCount);
  ASSERT_EQ(distinct.size(), static_cast<std::size_t>(kTargetCount))
      << "the drags no longer reach the slider";
  ASSERT_GT(*distinct.begin(), 10u);
  ASSERT_EQ(distinct.count(kDefaultTrigger), 0u);
  const int runUs =
      static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(runTime).count());

  struct Count {
    int made = 0;      // runs that ended by our kill
    int midWrite = 0;  // ... of which left the new file half-made (a temporary beside it)
    int keptOld = 0;   // ... of which left the old value
    int finished = 0;  // runs that ended by themselves before the kill
  };
  Count counts[3];
  int made = 0;
  const int wanted = EnvInt("TONEWISE_CRASH_KILLS", 200);
  // Kills beyond the fifty that say something stop when the time budget is spent, so a
  // slow machine or a sanitizer build makes fewer of them; the fifty are made whatever
  // they take (runs that keep finishing before their kill end the loop after a while).
  const int enough = std::min(wanted, 50);
  const auto budgetEnd = Clock::now() + std::chrono::seconds(100);
  DWORD current = values[kTargetCount - 1];
  int currentTarget = kTargetCount - 1;

  for (int iteration = 0;
       made < wanted && (Clock::now() < budgetEnd || (made < enough && iteration < 4 * wanted));
       ++iteration) {
    const int next = (currentTarget + Uniform(1, kTargetCount - 1)) % kTargetCount;
    const int pick = Uniform(0, 99);
    const Moment moment = pick < 25   ? Moment::Anywhere
                          : pick < 50 ? Moment::NearTheEnd
                                      : Moment::DuringTheWrite;
    // Spread over the whole run, over its last stretch, or over the couple of
    // milliseconds that writing, flushing and renaming take.
    const int delayUs = moment == Moment::Anywhere     ? Uniform(0, runUs)
                        : moment == Moment::NearTheEnd ? Uniform(runUs / 2, runUs)
                                                       : Uniform(0, 2000);
    const std::set<std::string> tempsBefore = TemporariesOf(folder, "user.reg");

    FolderWatch watch(folder);
    ASSERT_TRUE(watch.Valid());
    const auto started = Clock::now();
    auto run = StartTuner(DragAndQuit(kTargets[next], iteration % 2 == 1));
    ASSERT_TRUE(run->Started());
    if (moment == Moment::DuringTheWrite) {
      const bool seen = watch.WaitForCreation(
          [](const std::string& name) { return IsTemporaryOf("user.reg", name); }, kRunLimitMs,
          run->EndFd());
      if (seen) std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    } else {
      while (!run->HasEnded() && Clock::now() < started + std::chrono::microseconds(delayUs)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    run->Kill();

    Count& count = counts[static_cast<int>(moment)];
    std::optional<DWORD> now;
    const std::string problem = TunerFilesProblem(current, values[next], now);
    ASSERT_EQ(problem, "") << "run " << iteration << ", killed " << NameOf(moment) << " ("
                           << delayUs << " us), from " << current << " to " << values[next];
    if (run->WasKilled()) {
      ++made;
      ++count.made;
      if (*now == current) ++count.keptOld;
      for (const std::string& name : TemporariesOf(folder, "user.reg")) {
        if (tempsBefore.count(name) == 0) {
          ++count.midWrite;
          break;
        }
      }
    } else {
      ++count.finished;
      ASSERT_TRUE(run->ExitedCleanly()) << "status " << run->Status();
      ASSERT_EQ(*now, values[next]) << "a run that finished did not save the trigger";
    }
    if (*now == values[next]) {
      current = values[next];
      currentTarget = next;
    }
  }

  int midWrite = 0;
  for (Moment m : {Moment::Anywhere, Moment::NearTheEnd, Moment::DuringTheWrite}) {
    const Count& c = counts[static_cast<int>(m)];
    midWrite += c.midWrite;
    std::printf("killed %-20s %3d (%3d mid-write, %3d kept the old value); %3d finished first\n",
                NameOf(m), c.made, c.midWrite, c.keptOld, c.finished);
  }
  std::printf("kills survived: %d of %d\n", made, made);
  RecordProperty("kills", made);
  RecordProperty("mid_write_kills", midWrite);
  EXPECT_GE(made, enough) << "too few kills to say anything";
  EXPECT_GT(midWrite, 0) << "no kill struck while the file was being replaced";

  // One more start after all that: it takes no stale socket for a running tuner, saves
  // its trigger, and what the killed runs left half-made is gone.
  const int last = (currentTarget + 1) % kTargetCount;
  auto run = StartTuner(DragAndQuit(kTargets[last], false));
  ASSERT_TRUE(run->Wait(kRunLimitMs));
  ASSERT_TRUE(run->ExitedCleanly()) << "status " << run->Status();
  std::optional<DWORD> now;
  EXPECT_EQ(TunerFilesProblem(current, values[last], now), "");
  EXPECT_EQ(now, values[last]);
  EXPECT_EQ(NamesIn(folder),
            (std::vector<std::string>{"user.reg", "user.reg.lock", "wakeup", "wakeup.lock"}));
  EXPECT_EQ(NamesIn(runtime + "/tonewise"), std::vector<std::string>{});
}

TEST_F(CrashSafety, ATunerKilledWhileRunningDoesNotStopTheNextStart) {
  auto first = StartTuner(DragAndQuit(kTargets[0], false));
  ASSERT_TRUE(first->Wait(kRunLimitMs));
  ASSERT_TRUE(first->ExitedCleanly());
  const StoreReading before = ReadStore(store, kTunerKey, kTrigger);
  ASSERT_EQ(before.problem, "");

  // Killed while it runs, it leaves its socket behind. The first start made the socket's
  // folder, so the socket's arrival in it is waited for.
  FolderWatch sockets(runtime + "/tonewise");
  ASSERT_TRUE(sockets.Valid());
  auto killed = StartTuner("wait 600000\n");
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRunLimitMs);
  sockets.WaitUntil([&] { return !NamesIn(runtime + "/tonewise").empty(); }, deadline,
                    killed->EndFd());
  const std::vector<std::string> left = NamesIn(runtime + "/tonewise");
  ASSERT_EQ(left.size(), 1u);
  killed->Kill();
  ASSERT_TRUE(killed->WasKilled());
  ASSERT_TRUE(fs::exists(runtime + "/tonewise/" + left[0]));

  // The next start finds nobody there: had it taken the socket for a running tuner, it
  // would have handed over to it and quit without a screen, and the drag would be lost.
  auto next = StartTuner(DragAndQuit(kTargets[kTargetCount - 1], true));
  ASSERT_TRUE(next->Wait(kRunLimitMs));
  EXPECT_TRUE(next->ExitedCleanly()) << "status " << next->Status();
  const StoreReading after = ReadStore(store, kTunerKey, kTrigger);
  ASSERT_EQ(after.problem, "") << after.text;
  EXPECT_NE(*after.value, *before.value);
  EXPECT_EQ(NamesIn(runtime + "/tonewise"), std::vector<std::string>{});
}

TEST_F(CrashSafety, AWriterKilledMidWriteLeavesOneWholeFile) {
  constexpr char kKey[] = "Software\\Tonewise\\Crash";
  constexpr DWORD kFirst = 0x11111111;
  constexpr DWORD kSecond = 0x2222;
  // A long value beside the one that changes, so that a file cut short anywhere shows.
  std::string notes;
  for (int i = 0; notes.size() < 3000; ++i) notes += "note " + std::to_string(i) + "; ";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Notes", 0, REG_SZ, reinterpret_cast<const BYTE*>(notes.c_str()),
                          static_cast<DWORD>(notes.size() + 1)),
            ERROR_SUCCESS);
  DWORD value = kFirst;
  ASSERT_EQ(RegSetValueEx(key, kTrigger, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value),
            ERROR_SUCCESS);

  const std::vector<std::string> env =
      EnvironmentWith({"XDG_CONFIG_HOME"}, {"XDG_CONFIG_HOME=" + config});
  const std::vector<std::string> argv{TW_REGISTRY_WRITER, kKey, kTrigger, std::to_string(kFirst),
                                      std::to_string(kSecond)};
  const int wanted = EnvInt("TONEWISE_CRASH_WRITER_KILLS", 200);
  std::set<DWORD> seen;
  int midWrite = 0;
  for (int kill = 1; kill <= wanted; ++kill) {
    const std::set<std::string> tempsBefore = TemporariesOf(folder, "user.reg");
    FolderWatch watch(folder);
    ASSERT_TRUE(watch.Valid());
    SpawnedProgram writer(argv, env, log);
    ASSERT_TRUE(writer.Started());
    // Once it is writing, it is writing all the time: any moment after is a moment
    // inside some write.
    ASSERT_TRUE(watch.WaitForCreation(
        [](const std::string& name) { return IsTemporaryOf("user.reg", name); }, kRunLimitMs,
        writer.EndFd()))
        << "the writer never wrote";
    const int delayUs = Uniform(0, 6000);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    writer.Kill();
    ASSERT_TRUE(writer.WasKilled()) << "the writer stopped by itself: status " << writer.Status();

    const StoreReading r = ReadStore(store, kKey, kTrigger);
    ASSERT_EQ(r.problem, "") << "kill " << kill << " after " << delayUs << " us\n" << r.text;
    ASSERT_TRUE(*r.value == kFirst || *r.value == kSecond) << *r.value;
    const platform::registry::Value* kept = r.hive.Find(kKey)->FindValue("Notes");
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->data, notes);
    for (const std::string& name : NamesIn(folder)) {
      ASSERT_EQ(name.find(".damaged-"), std::string::npos) << name;
    }
    seen.insert(*r.value);
    for (const std::string& name : TemporariesOf(folder, "user.reg")) {
      if (tempsBefore.count(name) == 0) {
        ++midWrite;
        break;
      }
    }
  }
  std::printf("writer kills survived: %d of %d (%d mid-write)\n", wanted, wanted, midWrite);
  RecordProperty("writer_kills", wanted);
  RecordProperty("writer_mid_write_kills", midWrite);
  EXPECT_EQ(seen.size(), 2u) << "the writes did not go through between kills";
  EXPECT_GT(midWrite, 0) << "no kill struck while the file was being replaced";

  // The next write clears away what the killed writers left half-made. (A value that is
  // neither, so that it is sure to be written.)
  value = kFirst + kSecond;
  ASSERT_EQ(RegSetValueEx(key, kTrigger, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(TemporariesOf(folder, "user.reg"), std::set<std::string>{});
  EXPECT_EQ(QueryDword(kKey, kTrigger), kFirst + kSecond);
}

}  // namespace
