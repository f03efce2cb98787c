// The resource compiler as the build runs it: malformed scripts and files are refused
// with "file:line: message" and a failing exit status, and leave no output behind; good
// scripts find their files through the include folders and list them for the build.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, so a search for expected text then fails as
// an ordinary test failure.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parent folder is created first because an output stream does not create folders and would
// fail silently. The temporary stream is closed at the end of its statement, so the contents are
// complete before the compiler is started.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Writes the low byte first, as BMP and ICO files require: 0x1234 becomes 34 12. The shift binds
// tighter than the mask, and bits above the lowest 16 are dropped.
std::string Le16(unsigned v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
// The low half goes first, so 54 becomes 36 00 00 00.
std::string Le32(unsigned v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A BMP file: 40-byte header, no palette, `pixelBytes` bytes of pixels.
std::string Bmp(unsigned bits, unsigned compression, int width, int height, unsigned pixelBytes) {
  // The fields add up to the 40 bytes stated in the first one: three of 4 bytes, two of 2 bytes
  // and six more of 4 bytes. Depth and compression are written unchecked so that callers can ask
  // for unsupported ones.
  std::string info = Le32(40) + Le32(static_cast<unsigned>(width)) +
                     Le32(static_cast<unsigned>(height)) + Le16(1) + Le16(bits) +
                     Le32(compression) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0);
  // The pixels start at 54, after the 14-byte file header and the 40-byte info header. The file
  // size follows pixelBytes, so a file with too few pixels still agrees with its own size field.
  // At 24 bits, 3 x 2 pixels need rows of 9 bytes padded to 12, or 24 in total, and a pixelBytes
  // of 23 is one short.
  return "BM" + Le32(54 + pixelBytes) + Le32(0) + Le32(54) + info + std::string(pixelBytes, '\x11');
}

// An .ico file with one 4-bit image whose header says `dibSide` and whose directory entry
// says `entrySide`.
std::string Ico(unsigned type, int entrySide, int dibSide, unsigned declaredSize = 0) {
  // Rows are padded to whole groups of 32 bits. For a side of 16, the colours take (64 + 31) / 32
  // * 4 = 8 bytes a row, and the one-bit mask below takes (16 + 31) / 32 * 4 = 4.
  const unsigned rowBytes = static_cast<unsigned>((dibSide * 4 + 31) / 32 * 4);
  const unsigned maskBytes = static_cast<unsigned>((dibSide + 31) / 32 * 4);
  // The header states twice the side as its height because the colour rows and the mask rows are
  // stacked in one image. The 64 zero bytes are the palette, 16 colours of 4 bytes. A side of 16
  // gives 40 + 64 + 12 * 16 = 296 bytes.
  std::string image = Le32(40) + Le32(static_cast<unsigned>(dibSide)) +
                      Le32(static_cast<unsigned>(2 * dibSide)) + Le16(1) + Le16(4) + Le32(0) +
                      Le32(0) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + std::string(64, '\0') +
                      std::string((rowBytes + maskBytes) * static_cast<unsigned>(dibSide), '\0');
  // Zero means the true size. Any other value goes into the directory entry alone: 5000 claims far
  // more than the 318 bytes that a file with a 16-pixel image has.
  const unsigned size = declaredSize != 0 ? declaredSize : static_cast<unsigned>(image.size());
  // The image begins at offset 22, after a 6-byte header and one 16-byte directory entry. The type
  // is 1 for icons and 2 for cursors. The entry stores each side in a single byte, so entrySide
  // must stay below 256.
  return Le16(0) + Le16(type) + Le16(1) + std::string(1, static_cast<char>(entrySide)) +
         std::string(1, static_cast<char>(entrySide)) + std::string(2, '\0') + Le16(1) + Le16(4) +
         Le32(size) + Le32(22) + image;
}

// Gives each test a scratch folder and runs the real compiler in it as a separate process, so exit
// status, messages and output files are checked as a build would see them.
class TwRc : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time in separate folders.
  // Removing the folder first clears what an interrupted run with the same id may have left.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tw-rc-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Runs after a failed assertion too, so the scratch folder does not outlive the test.
  void TearDown() override { fs::remove_all(dir); }

  // Runs tw-rc on `script` (written to script.rc); returns its exit status.
  int Run(const std::string& script, const std::string& extraArguments = "") {
    // The script always gets the same name, which is why the expected messages can name script.rc.
    WriteText(dir / "script.rc", script);
    // The command goes through the shell, so the paths built here are put in single quotes.
    // extraArguments is inserted as it stands, and callers must quote their own paths. Messages
    // are redirected to a file because std::system returns nothing but a status.
    const std::string command = std::string("'") + TW_RC + "' " + extraArguments + " --depfile '" +
                                (dir / "out.d").string() + "' -o '" + (dir / "out.cpp").string() +
                                "' '" + (dir / "script.rc").string() + "' 2> '" +
                                (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    // The redirection empties err.txt on each run, so this holds the messages of the latest run
    // alone.
    errors = ReadText(dir / "err.txt");
    // The status from std::system is encoded and must be unpacked. A compiler ended by a signal
    // gives -1, which matches neither success nor an expected failure, so a crash cannot pass for
    // a refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  // What the last Run wrote to standard error; empty before the first one.
  std::string errors;
};

// One refused script. The position is checked exactly at the start of the output, whereas the
// message may be a fragment, so wording around it can change without breaking the case.
struct ErrorCase {
  const char* name;
  std::string script;
  // Keyed by file name relative to the scratch folder; most cases need no extra files and leave it
  // empty.
  std::map<std::string, std::string> files;  // written beside the script first
  const char* fileInError;                   // the file the message names
  // Counted from 1, and not always where the script ends: an unterminated comment is reported at
  // its opening, a missing END on the last line with text.
  int line;
  const char* message;  // part of the message after "file:line: "
};

TEST_F(TwRc, RefusesMalformedInputWithFileAndLine) {
  const std::string dialog = "1 DIALOG 0, 0, 10, 10\nBEGIN\n";
  const ErrorCase cases[] = {
      {"bad token",
       "1 RCDATA\nBEGIN\n  1, @2\nEND\n",
       {},
       "script.rc",
       3,
       "unexpected character '@'"},
      {"stray byte", "1 RCDATA BEGIN 1 \x01 END\n", {}, "script.rc", 1, "unexpected byte 0x01"},
      {"unterminated string",
       "STRINGTABLE\nBEGIN\n  1 \"abc\nEND\n",
       {},
       "script.rc",
       3,
       "unterminated string"},
      {"unknown escape",
       "STRINGTABLE BEGIN 1 \"a\\qb\" END\n",
       {},
       "script.rc",
       1,
       "unknown escape sequence '\\q'"},
      {"invalid UTF-8",
       "STRINGTABLE BEGIN 1 \"\xC3\x28\" END\n",
       {},
       "script.rc",
       1,
       "not valid UTF-8"},
      {"escaped bytes that are not UTF-8",
       "STRINGTABLE BEGIN\n1 \"5\\xBC-Inch\" END\n",
       {},
       "script.rc",
       2,
       "not valid UTF-8"},
      {"hex escape without digits",
       "STRINGTABLE BEGIN 1 \"a\\xg\" END\n",
       {},
       "script.rc",
       1,
       "'\\x' without hex digits"},
      {"backslash quote",
       "STRINGTABLE BEGIN 1 L\"a\\\"b\" END\n",
       {},
       "script.rc",
       1,
       "a quote inside a string is written \"\""},
      {"octal escape beyond a byte",
       "1 RCDATA BEGIN \"\\400\" END\n",
       {},
       "script.rc",
       1,
       "octal escape beyond \\377"},
      {"wide string continuing a narrow item",
       "1 RCDATA BEGIN\n\"a\" L\"b\" END\n",
       {},
       "script.rc",
       2,
       "cannot continue"},
      {"number with a leading zero",
       "1 RCDATA BEGIN 010 END\n",
       {},
       "script.rc",
       1,
       "number '010' starts with 0"},
      {"32-bit overflow",
       "1 RCDATA BEGIN 0xFFFFFFFFL\n+ 1 END\n",
       {},
       "script.rc",
       2,
       "does not fit in 32 bits"},
      {"product overflow",
       "1 RCDATA BEGIN 0x10000L * 0x10000 END\n",
       {},
       "script.rc",
       1,
       "does not fit in 32 bits"},
      {"division by zero",
       "1 RCDATA BEGIN 1 / (2 - 2) END\n",
       {},
       "script.rc",
       1,
       "division by zero"},
      {"division of a negative number",
       "1 RCDATA BEGIN -7 / 2 END\n",
       {},
       "script.rc",
       1,
       "'/' of a negative number"},
      {"other code page",
       "\n#pragma code_page(1252)\n",
       {},
       "script.rc",
       2,
       "only #pragma code_page(65001)"},
      {"#elif that decides",
       "#ifdef X\n#elif Y\n#endif\n",
       {},
       "script.rc",
       2,
       "unknown directive '#elif'"},
      {"#error",
       "#ifndef X\n#error X is needed\n#endif\n",
       {},
       "script.rc",
       2,
       "#error X is needed"},
      {"strings of two languages in a block",
       "LANGUAGE 9, 1\nSTRINGTABLE { 1 \"a\" }\nLANGUAGE 7, 1\nSTRINGTABLE { 2 \"b\" }\n",
       {},
       "script.rc",
       4,
       "string 2 shares its block of 16 with a string of another LANGUAGE"},
      {"icon named by text",
       dialog + "  ICON \"name\", 1, 0, 0\nEND\n",
       {},
       "script.rc",
       3,
       "ICON names its icon by number"},
      {"unterminated comment",
       "/* open\n1 RCDATA BEGIN END\n",
       {},
       "script.rc",
       1,
       "unterminated comment"},
      {"missing file",
       "\n5 BITMAP \"nowhere.bmp\"\n",
       {},
       "script.rc",
       2,
       "cannot find file 'nowhere.bmp'"},
      {"unknown statement",
       "\n\nVERSIONINFO 1\n",
       {},
       "script.rc",
       3,
       "unknown statement or undefined name 'VERSIONINFO'"},
      {"unknown resource type",
       "1 TOOLBAR 16, 16\n",
       {},
       "script.rc",
       1,
       "unknown resource type 'TOOLBAR'"},
      {"keyword in small letters",
       "1 RCDATA { 1 }\n2 Bitmap \"a.bmp\"\n",
       {},
       "script.rc",
       2,
       "keywords are written in capitals: 'Bitmap' should be BITMAP"},
      {"keyword in small letters inside a block",
       "1 MENU\nBEGIN\n  MENUITEM \"a\", 1, checked\nEND\n",
       {},
       "script.rc",
       3,
       "'checked' should be CHECKED"},
      {"extended dialog",
       "1 DIALOGEX 0, 0, 10, 10\n",
       {},
       "script.rc",
       1,
       "DIALOGEX is not supported"},
      {"letters glued to a number",
       "1 RCDATA BEGIN 12ab END\n",
       {},
       "script.rc",
       1,
       "bad number '12ab'"},
      {"hex without digits", "1 RCDATA BEGIN 0x END\n", {}, "script.rc", 1, "bad number '0x'"},
      {"number beyond 32 bits",
       "1 RCDATA BEGIN 0x100000000 END\n",
       {},
       "script.rc",
       1,
       "does not fit in 32 bits"},
      {"word beyond 16 bits",
       "1 RCDATA BEGIN 1,\n 70000 END\n",
       {},
       "script.rc",
       2,
       "value 70000 does not fit in 16 bits"},
      {"resource id out of range",
       "70000 RCDATA BEGIN END\n",
       {},
       "script.rc",
       1,
       "resource id 70000 is out of range"},
      {"undefined name",
       "1 DIALOG 0, 0, 10, 10\nSTYLE WS_CHILD | WS_BOGUS\nBEGIN\nEND\n",
       {},
       "script.rc",
       2,
       "unknown name 'WS_BOGUS'"},
      {"missing comma", "1 DIALOG 0 0, 10, 10\nBEGIN\nEND\n", {}, "script.rc", 1, "expected ','"},
      {"missing END", "1 MENU\nBEGIN\n  MENUITEM \"A\", 1\n", {}, "script.rc", 3, "missing END"},
      {"empty menu", "1 MENU\nBEGIN\nEND\n", {}, "script.rc", 1, "empty menu"},
      {"parameter macro from a header",
       "\n#include \"ids.h\"\n1 RCDATA { A, B(1) }\n",
       {{"ids.h", "#define A 1\n#define B(x) x\n"}},
       "script.rc",
       3,
       "ids.h:2: #define with parameters is not supported"},
      {"using a definition a script cannot read",
       "#include \"ids.h\"\n1 RCDATA\n{ PI }\n",
       {{"ids.h", "#define PI 3.14159\n#define UNUSED 'x'\n"}},
       "script.rc",
       3,
       "'PI' is defined as something a script cannot use ("},
      {"missing include",
       "#include \"gone.h\"\n",
       {},
       "script.rc",
       1,
       "cannot find include file 'gone.h'"},
      {"unknown directive", "#if 1\n", {}, "script.rc", 1, "unknown directive '#if'"},
      {"#ifdef without #endif",
       "#ifdef X\n1 RCDATA BEGIN END\n",
       {},
       "script.rc",
       1,
       "without #endif"},
      {"#endif alone", "\n#endif\n", {}, "script.rc", 2, "#endif without #ifdef"},
      {"self-referring name",
       "#define A (A + 1)\n1 RCDATA BEGIN A END\n",
       {},
       "script.rc",
       2,
       "expands too deeply"},
      {"duplicate resource",
       "1 RCDATA BEGIN END\n1 RCDATA BEGIN 2 END\n",
       {},
       "script.rc",
       2,
       "RCDATA 1 is already defined at"},
      {"duplicate string",
       "STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND\n",
       {},
       "script.rc",
       3,
       "string 1 is already defined at"},
      {"DS_SETFONT without FONT",
       "1 DIALOG 0, 0, 10, 10\nSTYLE DS_SETFONT\nBEGIN\nEND\n",
       {},
       "script.rc",
       2,
       "DS_SETFONT needs a FONT statement"},
      {"control id out of range",
       dialog + "  LTEXT \"a\", 70000, 0, 0, 5, 5\nEND\n",
       {},
       "script.rc",
       3,
       "control id 70000 is out of range"},
      {"coordinate out of range",
       dialog + "  LTEXT \"a\", 1, 40000, 0, 5, 5\nEND\n",
       {},
       "script.rc",
       3,
       "x 40000 is out of range"},
      {"unknown control",
       dialog + "  CHECKBOX \"a\", 1, 0, 0, 5, 5\nEND\n",
       {},
       "script.rc",
       3,
       "unknown control statement 'CHECKBOX'"},
      {"empty class name",
       dialog + "  CONTROL \"a\", 1, \"\", 0, 0, 0, 5, 5\nEND\n",
       {},
       "script.rc",
       3,
       "empty class name"},
      {"two-letter accelerator",
       "1 ACCELERATORS\nBEGIN\n  \"AB\", 1, VIRTKEY\nEND\n",
       {},
       "script.rc",
       3,
       "accelerator key must be one character or ^ and a letter"},
      {"unknown accelerator option",
       "1 ACCELERATORS\nBEGIN\n  \"A\", 1, CTRL\nEND\n",
       {},
       "script.rc",
       3,
       "unknown accelerator option 'CTRL'"},
      {"lower-case VIRTKEY letter",
       "1 ACCELERATORS\nBEGIN\n  \"q\", 1, VIRTKEY\nEND\n",
       {},
       "script.rc",
       3,
       "a VIRTKEY letter is written in capitals"},
      {"VIRTKEY and ASCII",
       "1 ACCELERATORS\nBEGIN\n  \"Q\", 1, VIRTKEY, ASCII\nEND\n",
       {},
       "script.rc",
       3,
       "either VIRTKEY or ASCII"},
      {"empty accelerator table",
       "1 ACCELERATORS BEGIN END\n",
       {},
       "script.rc",
       1,
       "empty accelerator table"},
      {"not a bitmap",
       "1 BITMAP \"bad.bmp\"\n",
       {{"bad.bmp", "\x89PNG\r\n\x1A\n0000000000"}},
       "script.rc",
       1,
       "'bad.bmp': not a bitmap file"},
      {"bitmap depth",
       "1 BITMAP \"bad.bmp\"\n",
       {{"bad.bmp", Bmp(3, 0, 2, 2, 8)}},
       "script.rc",
       1,
       "unsupported bitmap depth of 3 bits"},
      {"bitmap compression",
       "1 BITMAP \"bad.bmp\"\n",
       {{"bad.bmp", Bmp(8, 2, 2, 2, 8)}},
       "script.rc",
       1,
       "unsupported bitmap compression 2"},
      {"bitmap pixels cut short",
       "1 BITMAP \"bad.bmp\"\n",
       {{"bad.bmp", Bmp(24, 0, 3, 2, 23)}},
       "script.rc",
       1,
       "bitmap pixel data is truncated"},
      {"bitmap header cut short",
       "1 BITMAP \"bad.bmp\"\n",
       {{"bad.bmp", Bmp(24, 0, 3, 2, 24).substr(0, 30)}},
       "script.rc",
       1,
       "truncated bitmap header"},
      {"cursor as icon",
       "1 ICON \"bad.ico\"\n",
       {{"bad.ico", Ico(2, 16, 16)}},
       "script.rc",
       1,
       "'bad.ico': not an icon file"},
      {"icon size mismatch",
       "1 ICON \"bad.ico\"\n",
       {{"bad.ico", Ico(1, 32, 16)}},
       "script.rc",
       1,
       "icon image 1 is 16 x 16 but its directory entry says 32 x 32"},
      {"icon image past the end",
       "1 ICON \"bad.ico\"\n",
       {{"bad.ico", Ico(1, 16, 16, 5000)}},
       "script.rc",
       1,
       "icon image 1 lies outside the file"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from an empty folder keeps a case from finding files written for an earlier one,
    // which matters most where a file is meant to be missing.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, contents] : c.files) WriteText(dir / name, contents);
    // With old output in place, it is not enough for the compiler to write nothing: it has to
    // remove the file. Otherwise a build could go on with the result of an earlier script.
    WriteText(dir / "out.cpp", "stale output of an earlier run");
    // Status 1 means the input was refused; a wrong command line gives 2, as the next test checks.
    EXPECT_EQ(Run(c.script), 1);
    // The script is passed by its full path, and messages repeat that path, so the prefix has the
    // form folder/script.rc:3: with a space at the end.
    const std::string prefix = (dir / c.fileInError).string() + ":" + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match at the very start and nowhere else. The
    // expected error must therefore be the first thing printed, with no other message before it.
    EXPECT_EQ(errors.rfind(prefix, 0), 0u) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "out.cpp"));
  }
}

TEST_F(TwRc, RefusesAMissingScriptAndABadCommandLine) {
  // Run cannot be used here because it always writes a script first.
  const std::string command = std::string("'") + TW_RC + "' -o '" + (dir / "out.cpp").string() +
                              "' '" + (dir / "absent.rc").string() + "' 2> /dev/null";
  const int missing = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(missing) && WEXITSTATUS(missing) == 1);
  // No arguments at all is a usage error, kept apart from bad input by its own status.
  const int usage = std::system((std::string("'") + TW_RC + "' 2> /dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(usage) && WEXITSTATUS(usage) == 2);
}

TEST_F(TwRc, FindsFilesInIncludeFoldersAndListsEveryInput) {
  // The two bytes of VALUE differ, so their order shows in the output. PICTURE serves as a
  // resource id, which proves that names from a header work there too.
  WriteText(dir / "headers" / "shared.h", "#define VALUE 0x1234\n#define PICTURE 7\n");
  fs::create_directories(dir / "art");
  // The bitmap lies in a folder that is not the script's, so it can be found through the include
  // option alone.
  fs::copy_file(fs::path(TONEWISE_TEST_DATA) / "rc" / "four_bit.bmp", dir / "art" / "pic.bmp");
  // The skipped branch holds a stray '@' and an unclosed string, both of which are errors
  // elsewhere. Success therefore shows that text in an inactive branch is not split into tokens.
  const std::string script =
      "#include <shared.h>\n"
      "PICTURE BITMAP \"pic.bmp\"\n"
      "#ifdef NEVER_DEFINED\n"
      "  anything at all @ \"not even closed\n"
      "#else\n"
      "2 RCDATA BEGIN VALUE END\n"
      "#endif\n";
  // The folder is given once as a separate argument and once joined to -I, and both forms must
  // work. The assertion ends the test on failure, since everything below reads the output.
  ASSERT_EQ(Run(script, "-I '" + (dir / "headers").string() + "' -I" + (dir / "art").string()), 0)
      << errors;
  EXPECT_TRUE(errors.empty()) << errors;
  const std::string generated = ReadText(dir / "out.cpp");
  // An entry starts with the resource type and then the id. Here 2 is the type number of a bitmap
  // and 7 the value of PICTURE.
  EXPECT_NE(generated.find("{2, 7, "), std::string::npos);     // BITMAP 7
  EXPECT_NE(generated.find("{10, 2, "), std::string::npos);    // RCDATA 2
  // VALUE is 0x1234 and is stored as a 16-bit word with the low byte first.
  EXPECT_NE(generated.find("0x34, 0x12"), std::string::npos);  // VALUE as a word
  EXPECT_NE(generated.find("RegisterModule(kEntries"), std::string::npos);

  const std::string depfile = ReadText(dir / "out.d");
  // The file is a make rule: the output, a colon, then the inputs. The target must be spelled as
  // it was given to -o, or the build would not connect the rule with its output.
  EXPECT_EQ(depfile.rfind((dir / "out.cpp").string() + ":", 0), 0u) << depfile;
  // An input missing from this list would let the build keep old output after that file changed.
  // The three cover the script itself, an included header and a file named by a resource.
  for (const fs::path& input :
       {dir / "script.rc", dir / "headers" / "shared.h", dir / "art" / "pic.bmp"}) {
    EXPECT_NE(depfile.find(input.string()), std::string::npos) << input << "\n" << depfile;
  }
}

TEST_F(TwRc, AnEmptyScriptRegistersAnEmptyModule) {
  // A script with nothing but a comment is valid, unlike an empty menu or accelerator table. The
  // generated code passes a null pointer and a count of 0, since C++ has no arrays of length zero.
  ASSERT_EQ(Run("// nothing here\n"), 0) << errors;
  EXPECT_NE(ReadText(dir / "out.cpp").find("RegisterModule(nullptr, 0)"), std::string::npos);
}

}  // namespace
