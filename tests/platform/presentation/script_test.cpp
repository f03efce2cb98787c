// Reading host scripts, key names and the host's environment; the window arithmetic and
// the escalation of close requests.
#include "script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "close_requests.h"
#include "host/windows.h"
#include "host_settings.h"
#include "key_names.h"
#include "platform/windows.h"
#include "private_home.h"
#include "scaling.h"
#include "within_deadline.h"

namespace platform::host {
namespace {

TEST(Script, EveryCommandIsRead) {
  const Script s = ParseScript(
      "# a demo\n"
      "\n"
      "wait 250\n"
      "tap 10 20   # first button\n"
      "drag 1 2 3 4\n"
      "key ctrl+shift+q\n"
      "key F1\n"
      "command 40008\n"
      "focus out\n"
      "  focus in\r\n"
      "shot shots/#1 final.png\n"
      "close\n",
      "demo.tws");
  // Both checks are assertions because the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 10u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].op, ScriptOp::Wait);
  EXPECT_EQ(c[0].args[0], 250);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].op, ScriptOp::Tap);
  EXPECT_EQ(c[1].args[0], 10);
  EXPECT_EQ(c[1].args[1], 20);
  EXPECT_EQ(c[2].op, ScriptOp::Drag);
  EXPECT_EQ((std::vector<int>{c[2].args[0], c[2].args[1], c[2].args[2], c[2].args[3]}),
            (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(c[3].op, ScriptOp::Key);
  EXPECT_EQ(c[3].key.virtualKey, 'Q');
  EXPECT_TRUE(c[3].key.ctrl);
  EXPECT_TRUE(c[3].key.shift);
  // F1 sets the help flag besides naming a key, so whoever runs the command can tell a help
  // request from a plain key.
  EXPECT_TRUE(c[4].key.help);
  EXPECT_EQ(c[5].op, ScriptOp::Command);
  EXPECT_EQ(c[5].args[0], 40008);
  EXPECT_EQ(c[6].op, ScriptOp::FocusOut);
  EXPECT_EQ(c[7].op, ScriptOp::FocusIn);
  // This line is indented and ends in CR LF; neither may reach the word after focus, or "in" would
  // not be recognised.
  EXPECT_EQ(c[7].line, 10);
  EXPECT_EQ(c[8].op, ScriptOp::Shot);
  // The # follows a slash here and stays in the path, blanks after it included. In the tap line
  // above it follows blanks and starts a comment.
  EXPECT_EQ(c[8].path, "shots/#1 final.png");
  EXPECT_EQ(c[9].op, ScriptOp::Close);
  EXPECT_EQ(c[9].line, 12);
}

// For this command args[0] is the time limit in milliseconds, args[1] the control id of an item
// condition, and path takes the rest of the line, whether that is the text to wait for or a file's
// path.
TEST(Script, UntilTakesAConditionAndItsTextOrPathWhole) {
  const Script s = ParseScript(
      "until 5000 item 1003 About Tonewise\n"
      "until 0 changed\n"
      "until 30000 file /tmp/a b/#go\n",
      "u.tws");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 3u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].op, ScriptOp::Until);
  EXPECT_EQ(c[0].condition, Condition::Item);
  EXPECT_EQ(c[0].args[0], 5000);
  EXPECT_EQ(c[0].args[1], 1003);
  EXPECT_EQ(c[0].path, "About Tonewise");
  EXPECT_EQ(c[1].condition, Condition::Changed);
  // A limit of 0 is accepted; there is no lower bound of one millisecond.
  EXPECT_EQ(c[1].args[0], 0);
  EXPECT_EQ(c[2].condition, Condition::File);
  EXPECT_EQ(c[2].path, "/tmp/a b/#go");
}

const std::string kUntilUsage =
    "expected \"until MS item ID TEXT\", \"until MS changed\" or \"until MS file PATH\"";

TEST(Script, ABadLineNamesFileAndLineAndNothingRuns) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The cases fix the limits as well as the wording: ids end at 65535, so 65536 is refused;
  // numbers carry no sign or fraction; command words are lower case. A key error quotes the whole
  // spec rather than the part that failed.
  const Case cases[] = {
      {"tap 1 2\nwait 5\n\ntapp 3 4\n", "s.tws:4: unknown command \"tapp\""},
      {"tap 1\n", "s.tws:1: expected \"tap X Y\""},
      {"tap 1 2 3\n", "s.tws:1: expected \"tap X Y\""},
      {"tap -1 2\n", "s.tws:1: \"-1\" is not a number for \"tap X Y\""},
      {"drag 1 2 3 x\n", "s.tws:1: \"x\" is not a number for \"drag X1 Y1 X2 Y2\""},
      {"wait\n", "s.tws:1: expected \"wait MS\""},
      {"wait 1.5\n", "s.tws:1: \"1.5\" is not a number for \"wait MS\""},
      {"# ok\ncommand 65536\n",
       "s.tws:2: \"65536\" is not a number for \"command ID (0 to 65535)\""},
      {"key\n", "s.tws:1: expected \"key SPEC\""},
      {"key ctrl+\n", "s.tws:1: unknown key \"ctrl+\""},
      {"key f2\n", "s.tws:1: unknown key \"f2\""},
      {"key ctrl+ctrl+a\n", "s.tws:1: unknown key \"ctrl+ctrl+a\""},
      {"focus\n", "s.tws:1: expected \"focus in\" or \"focus out\""},
      {"focus up\n", "s.tws:1: expected \"focus in\" or \"focus out\""},
      {"shot\n", "s.tws:1: expected \"shot PATH\""},
      {"shot   # no path\n", "s.tws:1: expected \"shot PATH\""},
      {"close now\n", "s.tws:1: \"close\" takes nothing after it"},
      {"until 10\n", "s.tws:1: " + kUntilUsage},
      {"until x changed\n", "s.tws:1: \"x\" is not a number for \"until MS ...\""},
      {"until 10 changed now\n", "s.tws:1: " + kUntilUsage},
      {"until 10 file\n", "s.tws:1: " + kUntilUsage},
      {"until 10 item\n", "s.tws:1: " + kUntilUsage},
      {"until 10 item 70000 On\n",
       "s.tws:1: \"70000\" is not a control id (0 to 65535) for \"until MS item ID TEXT\""},
      {"until 10 shown On\n", "s.tws:1: " + kUntilUsage},
      {"TAP 1 2\n", "s.tws:1: unknown command \"TAP\""},
  };
  for (const Case& c : cases) {
    // Names the script text in a failure, as all cases share the same checks.
    SCOPED_TRACE(c.text);
    const Script s = ParseScript(c.text, "s.tws");
    EXPECT_EQ(s.error, c.error);
    EXPECT_TRUE(s.commands.empty());
  }
}

// Having nothing to do is not an error, so an empty error string together with an empty list is a
// valid result.
TEST(Script, EmptyAndCommentOnlyTextsHaveNoCommands) {
  for (const char* text : {"", "\n\n", "# only\n   # comments\n", "   \t  "}) {
    const Script s = ParseScript(text, "x");
    EXPECT_EQ(s.error, "");
    EXPECT_TRUE(s.commands.empty());
  }
}

// Anything but a readable regular file of a sensible size is refused at once, with what
// it is: a pipe is never waited on, a device or a huge file never read into memory.
TEST(Script, OnlyARegularFileOfAtMostOneMegabyteIsRead) {
  const test_support::TempFolder temp("tw-script");
  ASSERT_TRUE(temp.Valid());
  const std::string dir = temp.Path().string();
  // These 1,048,575 characters and one line break make 1,048,576 bytes, exactly the limit, which
  // "just" must pass; "big" adds one more break and is one byte over. As the text is a single
  // comment, the accepted file also parses to no commands, and the same check fits every case.
  const std::string comments(1024 * 1024 - 1, '#');  // one line of 1 MB with its break
  const auto write = [](const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  // Each entry is created by its own make just before it is loaded; the paths that need no
  // preparation have an empty one.
  struct Case {
    std::string path;
    std::function<void()> make;
    std::string error;  // empty: read and parsed
  };
  const Case cases[] = {
      {"/nonexistent/dir/script.tws", [] {}, "/nonexistent/dir/script.tws: cannot read the script"},
      {dir + "/folder", [&] { std::filesystem::create_directory(dir + "/folder"); },
       dir + "/folder: is a folder, not a script"},
      {dir + "/pipe", [&] { ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0); },
       dir + "/pipe: is a named pipe, not a script file"},
      {"/dev/zero", [] {}, "/dev/zero: is a device or socket, not a script file"},
      {dir + "/big", [&] { write(dir + "/big", comments + "\n\n"); },
       dir + "/big: larger than 1 MB, the limit for a script"},
      {dir + "/just", [&] { write(dir + "/just", comments + "\n"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    c.make();
    Script s;
    // Opening a named pipe for reading normally blocks until a writer appears, and /dev/zero never
    // ends, so a loader that opened or read them blindly could hang the test run. The load
    // therefore goes through a deadline, and a missed one counts as a failure. The script is
    // assigned to a variable outside the callback so that it can be checked afterwards.
    EXPECT_TRUE(within_deadline::Finishes([&] { s = LoadScript(c.path); },
                                          [&] { within_deadline::OpenPipeForWriting(c.path); }));
    EXPECT_EQ(s.error, c.error);
    EXPECT_TRUE(s.commands.empty());
  }
}

// Case does not matter and modifiers may come in either order, but before the key. A letter gives
// its upper-case code as the virtual key, and writing it in upper case does not imply shift: "Z"
// is 'Z' with shift false.
TEST(KeySpecs, NamesModifiersAndHelp) {
  struct Case {
    const char* text;
    int vk;
    bool ctrl, shift, help;
  };
  const Case cases[] = {
      {"escape", VK_ESCAPE, false, false, false},
      {"enter", VK_RETURN, false, false, false},
      {"tab", VK_TAB, false, false, false},
      {"shift+tab", VK_TAB, false, true, false},
      {"left", VK_LEFT, false, false, false},
      {"right", VK_RIGHT, false, false, false},
      {"up", VK_UP, false, false, false},
      {"down", VK_DOWN, false, false, false},
      {"space", VK_SPACE, false, false, false},
      {"pageup", VK_PRIOR, false, false, false},
      {"pagedown", VK_NEXT, false, false, false},
      {"a", 'A', false, false, false},
      {"Z", 'Z', false, false, false},
      {"0", '0', false, false, false},
      {"9", '9', false, false, false},
      {"ctrl+1", '1', true, false, false},
      {"CTRL+Q", 'Q', true, false, false},
      {"shift+ctrl+a", 'A', true, true, false},
      {"f1", VK_F1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<KeySpec> k = ParseKeySpec(c.text);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->virtualKey, c.vk);
    EXPECT_EQ(k->ctrl, c.ctrl);
    EXPECT_EQ(k->shift, c.shift);
    EXPECT_EQ(k->help, c.help);
  }
  // Refused are a modifier with no key, an unknown or empty modifier, a modifier after the key,
  // two letters, a function key other than F1 and a letter outside ASCII.
  for (const char* bad : {"", "ctrl", "ctrl+", "alt+a", "ab", "+a", "a+ctrl", "f12", "é"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseKeySpec(bad).has_value());
  }
}

// Reads the settings from a made-up environment, so the tests depend neither on the real one nor
// on each other. The lambda holds its own copy of the map, and the pointers it returns stay valid
// as long as that copy lives. A missing name gives null, as getenv does, which keeps "unset" apart
// from "set but empty".
HostSettings With(std::map<std::string, std::string> env) {
  return ReadHostSettings([env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

// An empty DISPLAY counts as none. TONEWISE_SCREEN overrules the detection in both directions:
// headless wins over a display, and window is taken even without one.
TEST(Settings, WindowOnlyWhereADisplayIsReachable) {
  EXPECT_EQ(With({}).mode, ScreenMode::Headless);
  EXPECT_EQ(With({{"DISPLAY", ""}}).mode, ScreenMode::Headless);
  EXPECT_EQ(With({{"DISPLAY", ":0"}}).mode, ScreenMode::Window);
  EXPECT_EQ(With({{"WAYLAND_DISPLAY", "wayland-0"}}).mode, ScreenMode::Window);
  EXPECT_EQ(With({{"DISPLAY", ":0"}, {"TONEWISE_SCREEN", "headless"}}).mode, ScreenMode::Headless);
  EXPECT_EQ(With({{"TONEWISE_SCREEN", "window"}}).mode, ScreenMode::Window);

  // An unknown mode is not fatal: the choice falls back to the detected display, and the one
  // warning quotes the setting.
  const HostSettings odd = With({{"DISPLAY", ":1"}, {"TONEWISE_SCREEN", "fullscreen"}});
  EXPECT_EQ(odd.mode, ScreenMode::Window);
  ASSERT_EQ(odd.warnings.size(), 1u);
  EXPECT_NE(odd.warnings[0].find("TONEWISE_SCREEN=fullscreen"), std::string::npos);
}

// A zoom of 0 means that none was chosen. A bad value ends up there too, but with a warning, so
// the two cases can be told apart.
TEST(Settings, ZoomAndScript) {
  EXPECT_EQ(With({}).zoom, 0);
  EXPECT_EQ(With({{"TONEWISE_ZOOM", "3"}}).zoom, 3);
  EXPECT_EQ(With({{"TONEWISE_SCRIPT", "/tmp/a.tws"}}).scriptPath, "/tmp/a.tws");
  for (const char* bad : {"0", "-2", "2.5", "x", "100"}) {
    SCOPED_TRACE(bad);
    const HostSettings s = With({{"TONEWISE_ZOOM", bad}});
    EXPECT_EQ(s.zoom, 0);
    EXPECT_EQ(s.warnings.size(), 1u);
  }
}

// Each side runs from 1 to 8192, joined by a lower-case x with no sign or blank: 8192x1 passes,
// while 8193x240 and 0x240 do not.
TEST(Settings, ScreenSizeIsWxHAndAnythingElseIsWarnedOf) {
  EXPECT_TRUE(With({{"TONEWISE_SCREEN_SIZE", "320x240"}}).warnings.empty());
  EXPECT_TRUE(With({{"TONEWISE_SCREEN_SIZE", "8192x1"}}).warnings.empty());
  for (const char* bad :
       {"320", "320x", "x240", "320x240x", "320X240", " 320x240", "320x240 ", "+320x240",
        "-320x240", "0x240", "320x0", "8193x240", "99999x240", "320x2.5", "big"}) {
    SCOPED_TRACE(bad);
    const HostSettings s = With({{"TONEWISE_SCREEN_SIZE", bad}});
    ASSERT_EQ(s.warnings.size(), 1u);
    EXPECT_NE(s.warnings[0].find(std::string("TONEWISE_SCREEN_SIZE=") + bad), std::string::npos);
    // The warning has to stay on a single line.
    EXPECT_EQ(s.warnings[0].find('\n'), std::string::npos);
    // Two different values that no parse of these texts would yield, so a partial write shows,
    // such as the 320 of "320x".
    int w = 7;
    int h = 9;
    EXPECT_FALSE(platform::windows::ParseScreenSize(bad, w, h));
    EXPECT_EQ(w, 7);  // untouched
    EXPECT_EQ(h, 9);
  }
  int w = 0;
  int h = 0;
  ASSERT_TRUE(platform::windows::ParseScreenSize("1x8192", w, h));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 8192);
}

// The zoom is the largest whole factor at which both sides fit. For 1920 by 1040 the width allows
// 1920 / 240 = 8 and the height 1040 / 320 = 3, so 3 is taken. One pixel less than 480 drops the
// factor from 2 to 1, and a desktop smaller than the screen still gets 1.
TEST(Scaling, ZoomFitsTheDesktopAndIsAtLeastOne) {
  EXPECT_EQ(FitZoom(1920, 1040, 240, 320), 3);
  EXPECT_EQ(FitZoom(480, 640, 240, 320), 2);
  EXPECT_EQ(FitZoom(479, 640, 240, 320), 1);
  EXPECT_EQ(FitZoom(100, 100, 240, 320), 1);
  EXPECT_EQ(FitZoom(3840, 2160, 240, 320), 6);
}

// Sizes round down, 641 / 2 giving 320, but never reach zero: 1 / 3 would be 0 and is raised to 1.
TEST(Scaling, WindowPixelsBecomeScreenPixels) {
  const SIZE s = ScreenSizeForWindow(500, 641, 2);
  EXPECT_EQ(s.cx, 250);
  EXPECT_EQ(s.cy, 320);
  const SIZE tiny = ScreenSizeForWindow(1, 1, 3);
  EXPECT_EQ(tiny.cx, 1);
  EXPECT_EQ(tiny.cy, 1);
  struct Case {
    int wx, wy, zoom, sx, sy;
  };
  // Points round towards minus infinity, not towards zero. At zoom 2 the window pixel -1 becomes
  // -1; plain integer division would give 0 and turn a click just outside into one on the first
  // column.
  for (const Case& c :
       {Case{0, 0, 2, 0, 0}, Case{1, 1, 2, 0, 0}, Case{2, 3, 2, 1, 1}, Case{479, 639, 2, 239, 319},
        Case{-1, -3, 2, -1, -2}, Case{7, 8, 3, 2, 2}}) {
    const POINT p = ScreenPointForWindow(c.wx, c.wy, c.zoom);
    EXPECT_EQ(p.x, c.sx) << c.wx << "," << c.wy << " at " << c.zoom;
    EXPECT_EQ(p.y, c.sy) << c.wx << "," << c.wy << " at " << c.zoom;
  }
}

// Four different colours make swapped axes or a shifted block visible. Every source pixel has to
// fill 3 by 3 pixels, so (5, 2) in the result shows source pixel (1, 0).
TEST(Scaling, MagnifyMakesWholeBlocks) {
  Surface s(2, 2);
  s.At(0, 0) = 0x111111;
  s.At(1, 0) = 0x222222;
  s.At(0, 1) = 0x333333;
  s.At(1, 1) = 0x444444;
  const Surface m = Magnify(s, 3);
  ASSERT_EQ(m.width, 6);
  ASSERT_EQ(m.height, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(m.At(x, y), s.At(x / 3, y / 3)) << x << "," << y;
    }
  }
}

TEST(Scaling, TheScreenIsCentredInALargerWindowAndClicksFollowIt) {
  struct Case {
    int windowW, windowH, screenW, screenH, zoom, originX, originY;
  };
  // The origin is half of what the magnified screen leaves over, rounded down and never negative.
  // At 800 by 700 the screen takes 480 by 640, leaving 320 and 60, hence 160 and 30. A single
  // spare pixel gives 0, and a window that is too small keeps the screen's top left corner in
  // view.
  for (const Case& c : {Case{480, 640, 240, 320, 2, 0, 0}, Case{481, 641, 240, 320, 2, 0, 0},
                        Case{725, 965, 241, 321, 3, 1, 1}, Case{800, 700, 240, 320, 2, 160, 30},
                        Case{400, 600, 240, 320, 2, 0, 0}}) {
    const POINT o = ScreenOrigin(c.windowW, c.windowH, c.screenW, c.screenH, c.zoom);
    EXPECT_EQ(o.x, c.originX) << c.windowW << "x" << c.windowH << " at " << c.zoom;
    EXPECT_EQ(o.y, c.originY) << c.windowW << "x" << c.windowH << " at " << c.zoom;
  }
  // Screen pixel 99 at zoom 3 covers window pixels 298..300 when the screen starts at 1.
  const POINT origin{1, 1};
  // The origin is subtracted before dividing: (301 - 1) / 3 = 100, while window pixel 0 lies in
  // the margin and gives -1.
  for (const auto& [wx, sx] : {std::pair{0, -1}, {1, 0}, {298, 99}, {300, 99}, {301, 100}}) {
    EXPECT_EQ(ScreenPointForWindow(wx, wx, 3, origin).x, sx) << wx;
    EXPECT_EQ(ScreenPointForWindow(wx, wx, 3, origin).y, sx) << wx;
  }
}

TEST(Scaling, AnAreaIsMagnifiedIntoScratchOrStraightIntoAWindow) {
  // The marked pixels are opposite corners of the area used below, whose right and bottom edges
  // are exclusive: columns 4 and 5, rows 3 and 4, magnified to 4 by 4.
  Surface after(6, 5, 0x101010);
  after.At(5, 4) = 1;
  after.At(4, 3) = 2;
  Surface out(1, 1);  // scratch of another size is resized
  MagnifyArea(after, RECT{4, 3, 6, 5}, 2, out);
  ASSERT_EQ(out.width, 4);
  ASSERT_EQ(out.height, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(out.At(x, y), after.At(4 + x / 2, 3 + y / 2)) << x << "," << y;
  }
  // The source is 6 by 5, so the oversized rectangle shrinks to the same two columns and rows.
  MagnifyArea(after, RECT{4, 3, 60, 50}, 2, out);  // clipped to the source
  EXPECT_EQ(out.width, 4);
  EXPECT_EQ(out.height, 4);

  // Straight into a window's pixels (a pitch wider than the view), in part outside it:
  // only what lies inside is drawn, and nothing around it is touched.
  Surface source(3, 2);
  // Each source pixel gets its own value, 0x100 to 0x105, so a misplaced one cannot go unnoticed.
  for (int i = 0; i < 6; ++i) source.pixels[i] = 0x100 + i;
  // Rows are 7 pixels apart but only 5 are in view; the filler 0xEE shows any write to the two
  // columns beyond or to the row above the drawing.
  std::vector<std::uint32_t> window(7 * 4, 0xEE);
  // Magnified to 6 by 4 and placed at (-1, 1), the source would cover columns -1 to 4 and rows 1
  // to 4. The view keeps columns 0 to 4 and rows 1 to 3, and the returned rectangle is that
  // clipped part.
  const RECT drawn =
      MagnifyInto(source, RECT{0, 0, 3, 2}, 2, PixelView{window.data(), 5, 4, 7}, -1, 1);
  EXPECT_EQ(drawn.left, 0);
  EXPECT_EQ(drawn.top, 1);
  EXPECT_EQ(drawn.right, 5);
  EXPECT_EQ(drawn.bottom, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool inside = x < 5 && y >= 1;
      // Adding 1 undoes the offset of -1: window column 0 is the second half of source column 0,
      // and column 1 starts source column 1.
      const std::uint32_t want = inside ? source.At((x + 1) / 2, (y - 1) / 2) : 0xEE;
      EXPECT_EQ(window[y * 7 + x], want) << x << "," << y;
    }
  }
  // Column 5 is the first one outside the view, so nothing is left to draw. An empty result is
  // recognised by its edges, not by fixed coordinates.
  const RECT none =
      MagnifyInto(source, RECT{0, 0, 3, 2}, 2, PixelView{window.data(), 5, 4, 7}, 5, 0);
  EXPECT_TRUE(none.right <= none.left);
}

TEST(Scaling, OnlyPixelsTheWindowShowsDifferentlyCountAsChanged) {
  Surface screen(6, 5, 0x101010);
  std::vector<std::uint32_t> pixels(12 * 10, 0);
  const PixelView view{pixels.data(), 11, 10, 12};  // one column short of the last block
  const POINT origin{1, 1};
  MagnifyInto(screen, RECT{0, 0, 6, 5}, 2, view, origin.x, origin.y);
  const RECT all{0, 0, 6, 5};
  RECT r = DifferingArea(screen, all, 2, view, origin);
  EXPECT_TRUE(r.right <= r.left) << "the window shows the screen";

  screen.At(1, 3) = 0x00AA00;
  screen.At(4, 1) = 0xAA0000;
  // If the top byte were compared, this pixel would pull the left and top edges below to 0.
  screen.At(0, 0) = 0xFF101010;  // the top byte is no colour
  r = DifferingArea(screen, all, 2, view, origin);
  // The result is one rectangle around both changes, (1, 3) and (4, 1), with exclusive right and
  // bottom edges: 1, 1, 5, 4.
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 4);
  // Starting at column 3 leaves out the change at (1, 3), so only the single pixel (4, 1) remains.
  r = DifferingArea(screen, RECT{3, 0, 6, 5}, 2, view, origin);  // only within the area asked
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.bottom, 2);

  // The last column starts at window pixel 11, outside an 11-pixel view: not compared.
  MagnifyInto(screen, all, 2, view, origin.x, origin.y);
  // The redraw above removed the earlier differences, so this pixel alone could still be reported.
  screen.At(5, 2) = 0x0000CC;
  r = DifferingArea(screen, all, 2, view, origin);
  EXPECT_TRUE(r.right <= r.left);
}

// Times are passed in, so the test does not wait. The five seconds run from the first request: the
// one at 4999 ms does not restart them, or the request one millisecond later would not end the
// process.
TEST(CloseEscalation, AsksFirstAndGivesUpOnlyAfterFiveSeconds) {
  using C = CloseEscalation::Clock;
  CloseEscalation e;
  const C::time_point t0{};
  EXPECT_EQ(e.OnRequest(t0), CloseEscalation::Action::AskToClose);
  EXPECT_EQ(e.OnRequest(t0 + std::chrono::milliseconds(4999)), CloseEscalation::Action::AskToClose);
  EXPECT_EQ(e.OnRequest(t0 + std::chrono::seconds(5)), CloseEscalation::Action::ExitNow);
}

TEST(CloseRequests, WithNoWindowToCloseTheProcessEndsAtOnce) {
  int asked = 0;
  int exits = 0;
  bool windowThere = true;
  // The first callback asks for the close and tells whether there was a window to ask; the second
  // stands in for ending the process and only counts here.
  CloseRequests r(
      [&] {
        ++asked;
        return windowThere;
      },
      [&] { ++exits; });
  r.Request();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(exits, 0);
  // With the window gone the request is still tried first, and its false result leads to the exit
  // within the same call.
  windowThere = false;
  r.Request();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace platform::host
