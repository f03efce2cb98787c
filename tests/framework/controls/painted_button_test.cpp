/*
 * Checks ImageButton on real system buttons: which image of its strip it shows, what size it takes
 * and when it repaints. Bind makes the window, loads the strip and subclasses last, because
 * attaching fits the window to one image. States are set through ordinary window calls and button
 * messages, and after a Pump the tests look at pixels, rectangles or the number of paints. The
 * images in a strip differ in colour, so one pixel tells which is shown.
 */
#include "framework/painted_button.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "controls_fixture.h"
#include "controls_test_ids.h"

namespace controls_test {
namespace {

class CountingButton : public ImageButton {
 public:
  bool OnPaint(const PAINTSTRUCT& paint) override {
    // Counts the call and leaves the drawing and the result to ImageButton, so the behaviour under
    // test stays the same.
    ++paints;
    return ImageButton::OnPaint(paint);
  }
  int paints = 0;
};

class ImageButtonTest : public ControlsTest {
 protected:
  // A push button at (30, 40), 50 x 30, bound to a new ImageButton with that strip (0: none).
  template <class Button = ImageButton>
  Button& Bind(UINT strip, DWORD style = BS_PUSHBUTTON) {
    HWND window = Make(WC_BUTTON, u"Go", WS_TABSTOP | style, 30, 40, 50, 30, 1001);
    // ASSERT_NE can only be used in a function returning void, and this one returns a reference.
    EXPECT_NE(window, nullptr);
    auto* button = new Button;
    owned.emplace_back(button);
    // The result of loading is not checked, because one test asks for a missing bitmap on purpose.
    if (strip != 0) button->Images().LoadStrip(strip, 18);
    EXPECT_TRUE(button->Subclass(window));
    return *button;
  }

  // Destroyed after TearDown, so every window has let go of its object by then.
  std::deque<std::unique_ptr<ImageButton>> owned;
};

enum class State { Normal, Pressed, Focused, Disabled, PressedAndFocused };

const char* Name(State s) {
  switch (s) {
    case State::Normal:
      return "normal";
    case State::Pressed:
      return "pressed";
    case State::Focused:
      return "focused";
    case State::Disabled:
      return "disabled";
    case State::PressedAndFocused:
      return "pressed and focused";
  }
  return "?";
}

void Apply(HWND button, State s) {
  switch (s) {
    case State::Normal:
      // There is no state to set, so this only forces a repaint.
      InvalidateRect(button, nullptr, TRUE);
      break;
    case State::Pressed:
      // BM_SETSTATE makes the button look pressed without a click, so the parent gets no command.
      SendMessage(button, BM_SETSTATE, TRUE, 0);
      break;
    case State::Focused:
      SetFocus(button);
      break;
    case State::Disabled:
      EnableWindow(button, FALSE);
      break;
    case State::PressedAndFocused:
      SetFocus(button);
      SendMessage(button, BM_SETSTATE, TRUE, 0);
      break;
  }
}

TEST_F(ImageButtonTest, ShowsTheImageForItsStateAsFarAsTheStripHasOne) {
  struct Case {
    UINT strip;
    State state;
    int image;
  };
  // Two images cover normal and pressed, a third adds focused and a fourth disabled. A state
  // without an image of its own falls back to image 0: focused gives 0 with two images but 2 with
  // three. Pressed wins over focused.
  const Case cases[] = {
      {IDB_STRIP2, State::Normal, 0},
      {IDB_STRIP2, State::Pressed, 1},
      {IDB_STRIP2, State::Focused, 0},
      {IDB_STRIP2, State::Disabled, 0},
      {IDB_STRIP3, State::Normal, 0},
      {IDB_STRIP3, State::Pressed, 1},
      {IDB_STRIP3, State::Focused, 2},
      {IDB_STRIP3, State::Disabled, 0},
      {IDB_STRIP4, State::Normal, 0},
      {IDB_STRIP4, State::Pressed, 1},
      {IDB_STRIP4, State::Focused, 2},
      {IDB_STRIP4, State::Disabled, 3},
      {IDB_STRIP4, State::PressedAndFocused, 1},
  };
  for (const Case& c : cases) {
    // The ids run in order from 201 to 203, so IDB_STRIP3 gives 202 - 201 + 2 = 3 images.
    SCOPED_TRACE(std::to_string(c.strip - IDB_STRIP2 + 2) + " images, " + Name(c.state));
    ImageButton& button = Bind(c.strip);
    HWND window = button.Handle();
    Pump();
    Apply(window, c.state);
    Pump();
    // Well inside the 18 x 18 image, away from its transparent corner.
    EXPECT_EQ(Pixel(window, 12, 12), kImageColour[c.image]);
    DestroyWindow(window);
    Pump();
  }
}

TEST_F(ImageButtonTest, AttachingMakesTheButtonOwnerDrawnAndOneImageInSize) {
  for (DWORD style : {BS_PUSHBUTTON, BS_DEFPUSHBUTTON}) {
    SCOPED_TRACE("style " + std::to_string(style));
    ImageButton& button = Bind(IDB_STRIP3, style);
    const auto got = static_cast<DWORD>(GetWindowLong(button.Handle(), GWL_STYLE));
    EXPECT_EQ(got & BS_TYPEMASK, BS_OWNERDRAW);
    // Only the type bits may change; a lost WS_TABSTOP would take the button out of keyboard
    // navigation.
    EXPECT_EQ(got & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    // The corner stays at (30, 40) while 50 x 30 shrinks to one image: 30 + 18 = 48 and 40 + 18 =
    // 58.
    EXPECT_EQ(RectInParent(button.Handle()), (RECT{30, 40, 48, 58})) << "moved or not fitted";
    DestroyWindow(button.Handle());
  }
}

TEST_F(ImageButtonTest, WithoutAnImageListItKeepsItsSizeAndDrawsNothingButTheBackground) {
  ImageButton& button = Bind(999);  // no such bitmap: loading fails
  EXPECT_EQ(button.Images().Handle(), nullptr);
  // With no image to fit, the button keeps its 50 x 30: 30 + 50 = 80 and 40 + 30 = 70.
  EXPECT_EQ(RectInParent(button.Handle()), (RECT{30, 40, 80, 70}));
  EXPECT_EQ(GetWindowLong(button.Handle(), GWL_STYLE) & BS_TYPEMASK,
            static_cast<LONG_PTR>(BS_OWNERDRAW));
  // Without this, white left from an earlier paint would pass for a fresh background.
  Smear(button.Handle(), RGB(10, 20, 30));
  InvalidateRect(button.Handle(), nullptr, TRUE);
  Pump();
  // No face of the system's own (border, caption), only the white background.
  EXPECT_EQ(CountPixels(button.Handle(), kWhite), 50 * 30);
}

TEST_F(ImageButtonTest, PressedStateRepaintsOnlyWhenItChangesAndTheFirstTimeAlways) {
  CountingButton& button = Bind<CountingButton>(IDB_STRIP2);
  // Gets the first paint of the new window out of the way, so that step 0 does not count it.
  Pump();
  struct Step {
    WPARAM state;
    int repaints;
  };
  // The system's button is already released, so the first FALSE repaints only because the
  // last seen state starts unknown.
  const Step steps[] = {{FALSE, 1}, {FALSE, 0}, {TRUE, 1}, {TRUE, 0}, {FALSE, 1}, {FALSE, 0}};
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    const int before = button.paints;
    SendMessage(button.Handle(), BM_SETSTATE, s.state, 0);
    // Invalidation only leads to a paint once messages are pumped, so the count is read after
    // this.
    Pump();
    EXPECT_EQ(button.paints - before, s.repaints);
    EXPECT_EQ((SendMessage(button.Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0, s.state != 0)
        << "the system's button must see the state too";
  }
}

TEST_F(ImageButtonTest, StateChangeErasesTheBackgroundWhite) {
  ImageButton& button = Bind(IDB_STRIP2);
  Pump();
  // No InvalidateRect follows, so the state change alone has to bring about both the erase and the
  // repaint.
  Smear(button.Handle(), RGB(10, 20, 30));
  SendMessage(button.Handle(), BM_SETSTATE, TRUE, 0);
  Pump();
  EXPECT_EQ(Pixel(button.Handle(), 1, 1), kWhite) << "transparent corner over the erased face";
  // (17, 17) is the last pixel of the 18 x 18 image, so the pressed image reaches its lower right
  // corner.
  EXPECT_EQ(Pixel(button.Handle(), 17, 17), kImageColour[1]);
}

}  // namespace
}  // namespace controls_test
