// tw-rc against GNU windres, as an outside user would compare them: every resource script
// the build compiles, every other script in the source tree (the edge cases of
// tests/data/rc/agree/ among them) and a script of every name tw-rc knows are compiled by
// both into .res files, and each resource (type, number, data bytes) is compared.
//
// Resources may differ only where the difference is listed in Reconcile() below, with the
// reason it does not change what the program loads (or, for two, why tw-rc follows the
// documented format where windres departs from it). The .res headers' memory flags and
// language are not compared: tw-rc does not carry them, and the program finds resources
// by type and number alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builtin_names.h"
#include "host/resource_formats.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::resources::DialogTemplate;

constexpr std::uint16_t kBitmap = 2;
constexpr std::uint16_t kDialog = 5;
constexpr std::uint16_t kAccelerators = 9;
constexpr DWORD kStaticTypeMask = 0x1F;  // SS_TYPEMASK
constexpr DWORD kStaticIcon = 0x03;      // SS_ICON

struct Script {
  fs::path path;
  std::vector<fs::path> includeDirs;
};

// A resource's type and name as a .res file keys it: "#5" for a number, else the name.
using Key = std::pair<std::string, std::string>;

std::string Describe(const Key& key) {
  static const std::map<std::string, std::string> kTypes = {
      {"#2", "BITMAP"},       {"#3", "icon image"},   {"#4", "MENU"},    {"#5", "DIALOG"},
      {"#6", "string block"}, {"#9", "ACCELERATORS"}, {"#10", "RCDATA"}, {"#14", "ICON"}};
  const auto type = kTypes.find(key.first);
  return (type != kTypes.end() ? type->second : "type " + key.first) + " " + key.second;
}

std::uint16_t Word(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t Dword(const Bytes& b, std::size_t at) {
  return Word(b, at) | static_cast<std::uint32_t>(Word(b, at + 2)) << 16;
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The entries of a .res file. False (with `error`) on a malformed file or a type and name
// given twice (windres writes one per language; tw-rc has one language).
bool ReadRes(const Bytes& file, std::map<Key, Bytes>& out, std::string& error) {
  std::size_t at = 0;
  auto nameOrNumber = [&](std::size_t& p, std::size_t end, std::string& text) {
    if (p + 4 <= end && Word(file, p) == 0xFFFF) {
      text = "#" + std::to_string(Word(file, p + 2));
      p += 4;
      return true;
    }
    for (; p + 2 <= end; p += 2) {
      const std::uint16_t unit = Word(file, p);
      if (unit == 0) {
        p += 2;
        return true;
      }
      text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return false;
  };
  while (at < file.size()) {
    if (file.size() - at < 8) return (error = "truncated entry"), false;
    const std::uint32_t dataSize = Dword(file, at);
    const std::uint32_t headerSize = Dword(file, at + 4);
    if (headerSize < 16 || file.size() - at < std::uint64_t{headerSize} + dataSize) {
      return (error = "entry runs past the end"), false;
    }
    std::size_t p = at + 8;
    Key key;
    if (!nameOrNumber(p, at + headerSize, key.first) ||
        !nameOrNumber(p, at + headerSize, key.second)) {
      return (error = "bad type or name"), false;
    }
    const auto data = file.begin() + static_cast<std::ptrdiff_t>(at + headerSize);
    if (key != Key{"#0", "#0"}) {  // the empty first entry
      if (!out.emplace(key, Bytes(data, data + dataSize)).second) {
        return (error = Describe(key) + " is there twice"), false;
      }
    }
    at = (at + headerSize + dataSize + 3) & ~std::size_t{3};
  }
  return true;
}

// Runs a program with its arguments (no shell); its standard error goes to `errors`.
int RunProgram(const std::vector<std::string>& argv, const fs::path& workDir, std::string& errors) {
  const fs::path errorFile = workDir / "stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_WRONLY);
    if (err < 0 || null < 0 || ::dup2(err, 2) < 0 || ::dup2(null, 1) < 0 ||
        ::chdir(workDir.c_str()) != 0) {
      ::_exit(127);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  std::ifstream in(errorFile);
  errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WindresAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [what, path] :
         {std::pair{"windres (binutils-mingw-w64-x86-64)", TW_WINDRES},
          std::pair{"gcc", TW_RC_PREPROCESSOR},
          std::pair{"the mingw-w64 headers (mingw-w64-x86-64-dev)", TW_MINGW_INCLUDE}}) {
      ASSERT_TRUE(fs::exists(path)) << what << " was not found when the build was configured;"
                                    << " scripts/setup-deps.sh installs it";
    }
    char pattern[] = "/tmp/tw-rc-agreement-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    work = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work, ignored);
  }

  // Compiles `script` with both compilers; false (with the reason recorded as a failure)
  // when either refuses it or writes no readable .res file.
  bool CompileWithBoth(const Script& script, std::map<Key, Bytes>& twRc,
                       std::map<Key, Bytes>& windres) {
    std::vector<std::string> twArgs{TW_RC};
    std::vector<std::string> windresArgs{TW_WINDRES, "--codepage=65001",  // scripts are UTF-8
                                         std::string("--preprocessor=") + TW_RC_PREPROCESSOR};
    for (const char* arg : {"-E", "-xc", "-w", "-DRC_INVOKED", "-D_WIN32", "-D_WIN64", "-include",
                            TW_WINDRES_PRELUDE}) {
      windresArgs.push_back(std::string("--preprocessor-arg=") + arg);
    }
    // windres looks for files in its include folders; tw-rc also beside the script.
    windresArgs.push_back("-I" + script.path.parent_path().string());
    for (const fs::path& dir : script.includeDirs) {
      twArgs.push_back("-I" + dir.string());
      windresArgs.push_back("-I" + dir.string());
    }
    windresArgs.push_back(std::string("-I") + TW_MINGW_INCLUDE);
    const fs::path twOut = work / "tw-rc.res";
    const fs::path windresOut = work / "windres.res";
    twArgs.insert(twArgs.end(), {"-o", twOut.string(), script.path.string()});
    windresArgs.insert(windresArgs.end(), {"-O", "res", script.path.string(), windresOut.string()});

    std::string errors;
    if (RunProgram(twArgs, work, errors) != 0) {
      ADD_FAILURE() << "tw-rc refused it: " << errors;
      return false;
    }
    if (RunProgram(windresArgs, work, errors) != 0) {
      ADD_FAILURE() << "windres refused it: " << errors;
      return false;
    }
    std::string problem;
    if (!ReadRes(ReadBytes(twOut), twRc, problem)) {
      ADD_FAILURE() << "tw-rc's .res: " << problem;
      return false;
    }
    if (!ReadRes(ReadBytes(windresOut), windres, problem)) {
      ADD_FAILURE() << "windres's .res: " << problem;
      return false;
    }
    return true;
  }

  fs::path work;
};

// ---------------------------------------------------------------------------------------
// The differences allowed, each with its reason.

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

// Dialog templates as the program's own reader sees them, with what may differ taken out:
// - predefined control classes: tw-rc writes their atoms, windres their names ("BUTTON"):
//   the host creates the same class from either;
// - the letter case of class names (windres writes them in capitals, also the dialog's own
//   class and menu name): window classes and resource names are found whatever the case,
//   and the host's dialogs use neither a template's class nor its menu;
// - the ICON control's size: windres writes 0 x 0 whatever the script says, tw-rc what the
//   script says; an icon static takes the size of its icon when it loads it.
bool IsIconStatic(const platform::resources::DialogItemTemplate& item) {
  return !item.windowClass.isOrdinal && item.windowClass.name == u"STATIC" &&
         (item.style & kStaticTypeMask) == kStaticIcon;
}

void Normalize(DialogTemplate& dialog) {
  dialog.menu.name = Upper(dialog.menu.name);
  dialog.windowClass.name = Upper(dialog.windowClass.name);
  for (auto& item : dialog.items) {
    auto& cls = item.windowClass;
    if (cls.isOrdinal && !platform::resources::PredefinedClassName(cls.ordinal).empty()) {
      cls.name = platform::resources::PredefinedClassName(cls.ordinal);
      cls.isOrdinal = false;
      cls.ordinal = 0;
    }
    cls.name = Upper(cls.name);
  }
}

bool Same(const platform::resources::NameOrOrdinal& a,
          const platform::resources::NameOrOrdinal& b) {
  return a.isOrdinal == b.isOrdinal && a.ordinal == b.ordinal && a.name == b.name;
}

bool SameDialogs(const Bytes& twRc, const Bytes& windres) {
  DialogTemplate a;
  DialogTemplate b;
  if (!platform::resources::ParseDialogTemplate(twRc.data(), twRc.size(), a) ||
      !platform::resources::ParseDialogTemplate(windres.data(), windres.size(), b)) {
    return false;
  }
  Normalize(a);
  Normalize(b);
  if (a.style != b.style || a.exStyle != b.exStyle || a.x != b.x || a.y != b.y || a.cx != b.cx ||
      a.cy != b.cy || !Same(a.menu, b.menu) || !Same(a.windowClass, b.windowClass) ||
      a.title != b.title || a.hasFont != b.hasFont || a.pointSize != b.pointSize ||
      a.faceName != b.faceName || a.items.size() != b.items.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const auto& x = a.items[i];
    auto& y = b.items[i];
    if (IsIconStatic(x) && IsIconStatic(y) && y.cx == 0 && y.cy == 0) {
      y.cx = x.cx;
      y.cy = x.cy;
    }
    if (x.style != y.style || x.exStyle != y.exStyle || x.x != y.x || x.y != y.y || x.cx != y.cx ||
        x.cy != y.cy || x.id != y.id || !Same(x.windowClass, y.windowClass) ||
        !Same(x.text, y.text) || x.creationData != y.creationData) {
      return false;
    }
  }
  return true;
}

// A bitmap file whose pixels do not follow its colour table directly: windres copies the
// gap into the resource, tw-rc leaves it out. The resource is a packed bitmap, whose
// pixels start right after the table, so windres's copy would be drawn shifted by the
// gap; tw-rc follows the format here.
bool SameBitmapButTheGap(const Bytes& twRc, const Bytes& windres) {
  if (twRc.size() < 40 || windres.size() <= twRc.size()) return false;
  const std::uint32_t headerSize = Dword(twRc, 0);
  const std::uint16_t bits = Word(twRc, 14);
  const std::uint32_t compression = Dword(twRc, 16);
  const std::uint32_t colorsUsed = Dword(twRc, 32);
  const std::size_t colors = colorsUsed != 0 ? colorsUsed : bits <= 8 ? 1u << bits : 0;
  const std::size_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
  const std::size_t table = headerSize + masks + 4 * colors;
  const std::size_t gap = windres.size() - twRc.size();
  if (table > twRc.size()) return false;
  return std::equal(twRc.begin(), twRc.begin() + static_cast<std::ptrdiff_t>(table),
                    windres.begin()) &&
         std::equal(twRc.begin() + static_cast<std::ptrdiff_t>(table), twRc.end(),
                    windres.begin() + static_cast<std::ptrdiff_t>(table + gap));
}

// "^A" keys: the documented meaning is the control character (1 for A, no flags), which
// tw-rc writes; windres writes the letter as a virtual key with CONTROL instead.
bool SameAcceleratorsButCaretKeys(const Bytes& twRc, const Bytes& windres) {
  std::vector<ACCEL> a;
  std::vector<ACCEL> b;
  if (!platform::resources::ParseAccelerators(twRc.data(), twRc.size(), a) ||
      !platform::resources::ParseAccelerators(windres.data(), windres.size(), b) ||
      a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool same = a[i].fVirt == b[i].fVirt && a[i].key == b[i].key;
    const bool caret = (a[i].fVirt & (FVIRTKEY | FCONTROL)) == 0 && a[i].key >= 1 &&
                       a[i].key <= 26 && b[i].fVirt == (a[i].fVirt | FVIRTKEY | FCONTROL) &&
                       b[i].key == a[i].key + 0x40;
    if ((!same && !caret) || a[i].cmd != b[i].cmd) return false;
  }
  return true;
}

bool Reconcile(const Key& key, const Bytes& twRc, const Bytes& windres) {
  if (twRc == windres) return true;
  if (key.first == "#" + std::to_string(kDialog)) return SameDialogs(twRc, windres);
  if (key.first == "#" + std::to_string(kBitmap)) return SameBitmapButTheGap(twRc, windres);
  if (key.first == "#" + std::to_string(kAccelerators)) {
    return SameAcceleratorsButCaretKeys(twRc, windres);
  }
  return false;
}

std::string Hex(const Bytes& bytes) {
  std::ostringstream out;
  static const char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << kDigits[bytes[i] >> 4] << kDigits[bytes[i] & 15];
  }
  return out.str();
}

// ---------------------------------------------------------------------------------------
// The scripts

// Every script the build compiles (with its include folders), then every other .rc file
// of the source tree with none. The fuzz seeds are left out: they are written for the
// fuzz target's own folder of files, and half of them are malformed on purpose.
std::vector<Script> ScriptsToCompare() {
  std::map<fs::path, Script> scripts;
  std::ifstream list(TW_RC_SCRIPT_LIST);
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    Script script;
    std::string field;
    if (!std::getline(fields, field, '\t')) continue;
    script.path = fs::path(field).lexically_normal();
    while (std::getline(fields, field, '\t')) script.includeDirs.emplace_back(field);
    scripts.emplace(script.path, script);
  }
  const fs::path source(TONEWISE_SOURCE_DIR);
  for (const char* folder : {"resources", "tests", "bench"}) {
    for (auto it = fs::recursive_directory_iterator(source / folder);
         it != fs::recursive_directory_iterator(); ++it) {
      if (it->path() == source / "tests" / "fuzz") it.disable_recursion_pending();
      if (it->is_regular_file() && it->path().extension() == ".rc") {
        const fs::path path = it->path().lexically_normal();
        scripts.emplace(path, Script{path, {}});
      }
    }
  }
  std::vector<Script> out;
  for (auto& [path, script] : scripts) out.push_back(std::move(script));
  return out;
}

TEST_F(WindresAgreement, EveryScriptCompilesToTheSameResources) {
  const std::vector<Script> scripts = ScriptsToCompare();
  const fs::path source(TONEWISE_SOURCE_DIR);
  std::set<fs::path> paths;
  for (const Script& s : scripts) paths.insert(s.path);
  for (const fs::path& expected :
       {source / "resources/tuner.rc", source / "resources/setup.rc",
        source / "tests/data/rc/test.rc", source / "tests/data/rc/agree/escapes.rc",
        source / "tests/data/rc/agree/comments.rc", source / "tests/data/rc/agree/controls.rc"}) {
    EXPECT_EQ(paths.count(expected.lexically_normal()), 1u) << expected << " is not compared";
  }

  for (const Script& script : scripts) {
    SCOPED_TRACE(script.path.lexically_relative(source).string());
    std::map<Key, Bytes> twRc;
    std::map<Key, Bytes> windres;
    if (!CompileWithBoth(script, twRc, windres)) continue;
    EXPECT_FALSE(twRc.empty());
    for (const auto& [key, bytes] : windres) {
      EXPECT_EQ(twRc.count(key), 1u) << Describe(key) << " only from windres";
    }
    for (const auto& [key, bytes] : twRc) {
      const auto other = windres.find(key);
      if (other == windres.end()) {
        ADD_FAILURE() << Describe(key) << " only from tw-rc";
        continue;
      }
      EXPECT_TRUE(Reconcile(key, bytes, other->second))
          << Describe(key) << " differs\n  tw-rc:" << Hex(bytes)
          << "\n  windres:" << Hex(other->second);
    }
  }
}

// Every name tw-rc knows without an #include has the value the system's headers give it:
// a script that writes each one, a line each (windres names the line of one it lacks).
TEST_F(WindresAgreement, BuiltinNamesHaveTheHeadersValues) {
  std::ofstream script(work / "names.rc");
  script << "1 RCDATA\nBEGIN\n";
  const auto names = rc::BuiltinNames();
  ASSERT_GT(names.size(), 100u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    script << "  (" << names[i].name << ") + 0L" << (i + 1 < names.size() ? ",\n" : "\n");
  }
  script << "END\n";
  script.close();
  std::map<Key, Bytes> twRc;
  std::map<Key, Bytes> windres;
  ASSERT_TRUE(CompileWithBoth(Script{work / "names.rc", {}}, twRc, windres));
  const Key rcData{"#10", "#1"};
  ASSERT_EQ(twRc.count(rcData), 1u);
  ASSERT_EQ(windres.count(rcData), 1u);
  const Bytes& a = twRc[rcData];
  const Bytes& b = windres[rcData];
  ASSERT_EQ(a.size(), 4 * names.size());
  ASSERT_EQ(b.size(), a.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Dword(a, 4 * i), Dword(b, 4 * i)) << names[i].name;
  }
}

}  // namespace
