// Accelerator tables: loading, creating, destroying, and translating key messages into
// commands for the dialog.
#include "host/windows.h"
#include "platform/resources.h"
#include "shell_test_support.h"

namespace shell_test {
namespace {

using Accelerators = ShellTest;

struct Translated {
  int translated = 0;          // key-downs TranslateAccelerator took
  bool commandInside = false;  // the command had arrived by the time it returned
};

// The usual loop with the table applied for `dialog`: what was translated is not
// dispatched.
Translated Loop(HWND dialog, HACCEL table, const std::function<size_t()>& commands) {
  // `commands` counts afresh at each call, so comparing the counts around one TranslateAccelerator
  // call tells a command that was sent from one that was merely posted.
  Translated t;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    const size_t before = commands();
    if (TranslateAccelerator(dialog, table, &m)) {
      ++t.translated;
      // Exactly one new command is required. The flag is overwritten at each translation, so it
      // describes the last one.
      t.commandInside = commands() == before + 1;
      // Skips the dispatch below; otherwise the focus window would also get the key-down that was
      // already turned into a command.
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return t;
}

// Keys go down in the given order and come up in reverse: {VK_CONTROL, 'A'} gives Ctrl down, A
// down, A up, Ctrl up. Modifiers must therefore be listed first, so that they are held when the
// last key goes down.
void Press(std::initializer_list<int> keys) {
  for (int k : keys) platform::windows::InjectKey(k, true);
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
    platform::windows::InjectKey(*it, false);
  }
}

TEST_F(Accelerators, CtrlASendsTheCommandToTheDialogWhateverHasTheFocus) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  HWND dialog = Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 240, 268}, frame);
  HWND slider = Make(WS_CHILD | WS_VISIBLE, RECT{10, 10, 100, 30}, dialog);
  // The focus sits on a grandchild of the frame, so the command reaches the dialog because it is
  // the window passed to TranslateAccelerator, not because it has the focus.
  SetFocus(slider);
  HACCEL table = LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(119));
  ASSERT_NE(table, nullptr);
  Pump();
  // Drops what creation and the focus change logged, so the checks below see the key presses
  // alone.
  ClearLog();

  Press({VK_CONTROL, 'A'});
  const Translated t = Loop(dialog, table, [&] { return Received(dialog, WM_COMMAND).size(); });
  EXPECT_EQ(t.translated, 1);
  EXPECT_TRUE(t.commandInside);
  const auto commands = Received(dialog, WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  // The low word is the command id and the high word 1 marks an accelerator: 40008 + 65536 =
  // 105544. A menu bar button sends the same id with a high word of 0.
  EXPECT_EQ(commands[0].wParam, WPARAM{40008 | (1u << 16)});
  EXPECT_EQ(commands[0].lParam, 0);
  // The translated key-down went nowhere else; Ctrl's own messages did reach the focus.
  for (const Entry& e : Received(slider, WM_KEYDOWN)) EXPECT_NE(e.wParam, WPARAM{'A'});
  EXPECT_FALSE(Received(slider, WM_KEYDOWN).empty());
  EXPECT_TRUE(Received(frame, WM_COMMAND).empty());
  EXPECT_TRUE(DestroyAcceleratorTable(table));
}

TEST_F(Accelerators, KeysWithoutAnEntryOrWithoutCtrlAreNotTranslated) {
  HWND dialog = TopLevel(RECT{0, 26, 240, 294});
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'A', 40008}};
  HACCEL table = CreateAcceleratorTable(entries, 1);
  ASSERT_NE(table, nullptr);
  Pump();
  auto count = [&] { return Received(dialog, WM_COMMAND).size(); };
  Press({VK_CONTROL, '1'});
  // Each Loop call empties the queue before the next press, so a key cannot be counted against the
  // wrong combination.
  EXPECT_EQ(Loop(dialog, table, count).translated, 0);
  Press({'A'});
  EXPECT_EQ(Loop(dialog, table, count).translated, 0);
  // Modifiers must match exactly: the entry asks for Ctrl alone, so Ctrl+Shift+A is a different
  // key.
  Press({VK_CONTROL, VK_SHIFT, 'A'});
  EXPECT_EQ(Loop(dialog, table, count).translated, 0);
  EXPECT_TRUE(Received(dialog, WM_COMMAND).empty());
  // The plain A was dispatched as usual.
  bool sawA = false;
  for (const Entry& e : Received(dialog, WM_KEYDOWN)) sawA = sawA || e.wParam == WPARAM{'A'};
  EXPECT_TRUE(sawA);
  DestroyAcceleratorTable(table);
}

TEST_F(Accelerators, StaleAndMissingTables) {
  HWND dialog = TopLevel(RECT{0, 26, 240, 294});
  // An id without a table and an unknown module both give null rather than an empty table.
  EXPECT_EQ(LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(120)), nullptr);
  EXPECT_EQ(
      LoadAccelerators(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7777}), MAKEINTRESOURCE(119)),
      nullptr);
  EXPECT_EQ(CreateAcceleratorTable(nullptr, 3), nullptr);
  const ACCEL entry{FVIRTKEY | FCONTROL, 'A', 40008};
  EXPECT_EQ(CreateAcceleratorTable(&entry, 0), nullptr);

  HACCEL table = LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(119));
  HACCEL second = LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(119));
  ASSERT_NE(table, nullptr);
  // Two loads of one resource give separate handles, so destroying one must leave the other
  // usable, as the presses below show.
  EXPECT_NE(table, second);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // Destroying a handle twice reports failure and must do no harm to the table still alive.
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(nullptr));
  Pump();
  Press({VK_CONTROL, 'A'});
  auto count = [&] { return Received(dialog, WM_COMMAND).size(); };
  EXPECT_EQ(Loop(dialog, table, count).translated, 0);  // the destroyed one
  Press({VK_CONTROL, 'A'});
  EXPECT_EQ(Loop(dialog, second, count).translated, 1);  // the other still works
  MSG key{};
  key.hwnd = dialog;
  key.message = WM_KEYDOWN;
  key.wParam = 'A';
  // Without a message or a target window the call returns 0, even though the table is live.
  EXPECT_EQ(TranslateAccelerator(dialog, second, nullptr), 0);
  EXPECT_EQ(TranslateAccelerator(nullptr, second, &key), 0);
  EXPECT_TRUE(DestroyAcceleratorTable(second));
}

}  // namespace
}  // namespace shell_test
