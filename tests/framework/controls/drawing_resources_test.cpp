/*
 * Checks the wrappers around GDI handles: when a handle is deleted, what a DC has selected
 * afterwards, and what is left after a failure. Tests copy the raw handles out and probe them once
 * the wrapper has let go: GetObject returning 0 means a bitmap or font is gone, and DeleteDC
 * returning FALSE means a DC is. Reference supplies the DC that canvases are made compatible with,
 * and SelectedExtent tells by size which bitmap a DC holds. Two tests use the ControlsTest
 * fixture, one for the program's resources and one for a window.
 */
#include "framework/drawing_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls_fixture.h"
#include "controls_test_ids.h"
#include "host/drawing.h"

namespace controls_test {
namespace {

// A bitmap is alive exactly while the system can still describe it.
bool Alive(HBITMAP bitmap) {
  BITMAP description{};
  return GetObject(bitmap, sizeof(description), &description) != 0;
}

// The size of what is selected into a DC, as the system sees it.
struct Extent {
  int width;
  int height;
};
Extent SelectedExtent(HDC dc) {
  const platform::Surface* pixels = platform::drawing::SurfaceOfDC(dc);
  // No surface has a size of -1, so a DC without one fails the size checks instead of matching by
  // accident.
  return pixels != nullptr ? Extent{pixels->width, pixels->height} : Extent{-1, -1};
}

// A reference DC for canvases: a memory DC of the screen, deleted at the end.
struct Reference {
  // Tests declare this before their canvases, so it is destroyed after them.
  Reference() : dc(CreateCompatibleDC(nullptr)) {}
  ~Reference() { DeleteDC(dc); }
  HDC dc;
};

TEST(MemoryCanvas, CreateBlankSelectsABitmapOfThatSizeIntoANewDC) {
  Reference ref;
  MemoryCanvas canvas;
  HDC dc = canvas.CreateBlank(ref.dc, 30, 20);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(canvas.Handle(), dc);
  std::int32_t width = 0, height = 0;
  ASSERT_TRUE(BitmapSize(canvas.Bitmap(), width, height));
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  // The canvas may report a bitmap of the right size without having selected it; the DC's own
  // surface settles that.
  EXPECT_EQ(SelectedExtent(dc).width, 30);
  // 8-bit channels are kept exactly: the bitmap has the screen's format.
  SetPixel(dc, 29, 19, RGB(1, 2, 3));
  // (29, 19) is the last pixel of a 30 x 20 bitmap, so the far corner can be drawn on too.
  EXPECT_EQ(GetPixel(dc, 29, 19), RGB(1, 2, 3));
}

TEST(MemoryCanvas, ReleaseDeselectsAndDeletesTheBitmapThenTheDC) {
  Reference ref;
  MemoryCanvas canvas;
  HDC dc = canvas.CreateBlank(ref.dc, 8, 8);
  // Release clears the canvas's own handles, so copies are needed to ask about them afterwards.
  HBITMAP bitmap = canvas.Bitmap();
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(Alive(bitmap));

  canvas.Release();
  // A bitmap still selected cannot be deleted; it is gone, so it left the DC first.
  EXPECT_FALSE(Alive(bitmap));
  EXPECT_EQ(DeleteDC(dc), FALSE) << "the DC should already be deleted";
  EXPECT_EQ(canvas.Handle(), nullptr);
  EXPECT_EQ(canvas.Bitmap(), nullptr);

  canvas.Release();  // twice: nothing left to do, nothing touched
  EXPECT_EQ(canvas.Handle(), nullptr);
  MemoryCanvas never;
  never.Release();
  EXPECT_EQ(never.Handle(), nullptr);
}

TEST(MemoryCanvas, DestructionReleasesEverything) {
  Reference ref;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  {
    MemoryCanvas canvas;
    dc = canvas.CreateBlank(ref.dc, 4, 4);
    bitmap = canvas.Bitmap();
  }
  // Leaving the inner block ran the destructor, and the same two probes as after Release apply.
  EXPECT_FALSE(Alive(bitmap));
  EXPECT_EQ(DeleteDC(dc), FALSE);
}

TEST(MemoryCanvas, CreateBlankOverAnotherReleasesTheOldOneCompletely) {
  Reference ref;
  MemoryCanvas canvas;
  HDC oldDc = canvas.CreateBlank(ref.dc, 10, 10);
  HBITMAP oldBitmap = canvas.Bitmap();
  HDC newDc = canvas.CreateBlank(ref.dc, 12, 6);
  ASSERT_NE(newDc, nullptr);
  EXPECT_FALSE(Alive(oldBitmap));
  // The system may hand out the freed handle value again. Deleting oldDc would then delete the
  // canvas's live DC, so this check runs only when the two values differ.
  if (newDc != oldDc) {
    EXPECT_EQ(DeleteDC(oldDc), FALSE);
  }
  std::int32_t width = 0, height = 0;
  ASSERT_TRUE(BitmapSize(canvas.Bitmap(), width, height));
  EXPECT_EQ(width, 12);
  EXPECT_EQ(height, 6);
  EXPECT_EQ(SelectedExtent(newDc).width, 12);
}

TEST(MemoryCanvas, FailedDCLeavesTheCanvasEmptyAndTheOldContentsReleased) {
  Reference ref;
  MemoryCanvas canvas;
  canvas.CreateBlank(ref.dc, 10, 10);
  HBITMAP oldBitmap = canvas.Bitmap();
  // A deleted DC makes CreateCompatibleDC fail. Null would not do here, because it stands for the
  // screen and succeeds.
  HDC stale = CreateCompatibleDC(nullptr);
  DeleteDC(stale);

  EXPECT_EQ(canvas.CreateBlank(stale, 10, 10), nullptr);
  EXPECT_EQ(canvas.Handle(), nullptr);
  EXPECT_EQ(canvas.Bitmap(), nullptr);
  // The old contents are given up even though nothing replaces them.
  EXPECT_FALSE(Alive(oldBitmap));
}

TEST(MemoryCanvas, FailedBitmapLeavesADCWithItsOwnDefaultBitmap) {
  Reference ref;
  MemoryCanvas canvas;
  // This asks for 10,000,000,000 pixels. Creating the DC does not depend on the size, so that part
  // still succeeds and only the bitmap is missing.
  HDC dc = canvas.CreateBlank(ref.dc, 100000, 100000);  // far too large to allocate
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(canvas.Bitmap(), nullptr);
  // A new memory DC starts with a 1 x 1 bitmap, so a width of 1 shows that nothing was selected
  // over it.
  EXPECT_EQ(SelectedExtent(dc).width, 1);
  // Copying from it is harmless, and so is the release.
  MemoryCanvas target;
  ASSERT_NE(target.CreateBlank(ref.dc, 4, 4), nullptr);
  BlitRect(target.Handle(), dc, RECT{0, 0, 4, 4});
  canvas.Release();
  EXPECT_EQ(DeleteDC(dc), FALSE);
}

TEST_F(ControlsTest, LoadFromResourceHoldsTheProgramsBitmap) {
  Reference ref;
  MemoryCanvas canvas;
  HDC dc = canvas.LoadFromResource(ref.dc, IDB_STRIP3);
  ASSERT_NE(dc, nullptr);
  std::int32_t width = 0, height = 0;
  ASSERT_TRUE(BitmapSize(canvas.Bitmap(), width, height));
  // The strip is three images of 18 x 18 side by side, 3 * 18 = 54. Pixel 9 is in the middle of
  // the first image and 45 = 2 * 18 + 9 in the middle of the third.
  EXPECT_EQ(width, 54);
  EXPECT_EQ(height, 18);
  EXPECT_EQ(GetPixel(dc, 9, 9), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 45, 9), RGB(0, 0, 255));

  // A missing resource: a DC with no bitmap of ours.
  EXPECT_NE(canvas.LoadFromResource(ref.dc, 999), nullptr);
  // The canvas held the strip's bitmap until this call, so null also shows that the old one does
  // not linger.
  EXPECT_EQ(canvas.Bitmap(), nullptr);
}

TEST(SelectedObject, RestorePutsTheDisplacedObjectBackEveryTimeUntilForgotten) {
  HDC dc = CreateCompatibleDC(nullptr);
  Reference ref;
  HBITMAP ours = CreateCompatibleBitmap(ref.dc, 5, 5);
  {
    SelectedObject selection;
    selection.Select(dc, ours);
    ASSERT_NE(selection.Displaced(), nullptr);
    EXPECT_EQ(SelectedExtent(dc).width, 5);

    selection.Restore();
    EXPECT_EQ(SelectedExtent(dc).width, 1) << "the DC's own 1 x 1 bitmap is back";
    // Selected directly, without telling the wrapper, so that the next Restore has something to
    // undo.
    SelectObject(dc, ours);
    selection.Restore();  // the displaced handle is kept: it goes back again
    EXPECT_EQ(SelectedExtent(dc).width, 1);

    SelectObject(dc, ours);
    selection.RestoreAndForget();
    EXPECT_EQ(selection.Displaced(), nullptr);
    SelectObject(dc, ours);
    selection.Restore();  // forgotten: nothing to put back
    EXPECT_EQ(SelectedExtent(dc).width, 5);
  }
  // Leaving scope restores nothing more either: ours is still in.
  EXPECT_EQ(SelectedExtent(dc).width, 5);
  // The DC goes first: ours is still selected into it, and a selected bitmap cannot be deleted.
  DeleteDC(dc);
  EXPECT_EQ(DeleteObject(ours), TRUE);
}

TEST(SelectedObject, RestoreAfterAFailedSelectDoesNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  Reference ref;
  HBITMAP ours = CreateCompatibleBitmap(ref.dc, 5, 5);
  HBITMAP gone = CreateCompatibleBitmap(ref.dc, 3, 3);
  DeleteObject(gone);

  SelectedObject selection;
  selection.Select(dc, ours);  // displaces the default bitmap
  // SelectObject rejects the deleted bitmap and leaves ours in the DC. The failure value then
  // replaces the remembered default bitmap, and Restore has to treat it as nothing to put back.
  selection.Select(dc, gone);  // fails: what it displaced before must not come back
  EXPECT_EQ(selection.Displaced(), HGDI_ERROR);
  selection.Restore();
  // Width 5 means ours stayed selected; width 1 would mean that the bitmap displaced by the first
  // Select came back.
  EXPECT_EQ(SelectedExtent(dc).width, 5);

  // The wrapper lives until the end of the test, after its DC is deleted, so it must forget the
  // handle now.
  selection.RestoreAndForget();
  DeleteDC(dc);
  DeleteObject(ours);
}

TEST(SelectedObject, ReselectPutsTheFirstBackBeforeSelectingTheNext) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  Reference ref;
  HBITMAP ours = CreateCompatibleBitmap(ref.dc, 5, 5);

  SelectedObject selection;
  selection.Select(first, ours);
  // A bitmap goes into one DC at a time: this works only if it left the first DC.
  selection.Reselect(second, ours);
  // Width 1 is the first DC's default bitmap, put back before ours moved on to the second.
  EXPECT_EQ(SelectedExtent(first).width, 1);
  EXPECT_EQ(SelectedExtent(second).width, 5);

  selection.RestoreAndForget();
  DeleteDC(first);
  DeleteDC(second);
  EXPECT_EQ(DeleteObject(ours), TRUE);
}

TEST(GdiObject, ResetAndDestructionDeleteWhatWasHeld) {
  Reference ref;
  HBITMAP a = CreateCompatibleBitmap(ref.dc, 2, 2);
  HBITMAP b = CreateCompatibleBitmap(ref.dc, 3, 3);
  {
    // The holder owns a from here on. Reset deletes it and takes over b, which goes at the end of
    // the block.
    CanvasBitmap holder(a);
    holder.Reset(b);
    EXPECT_FALSE(Alive(a));
    EXPECT_TRUE(Alive(b));
    EXPECT_EQ(holder.Bitmap(), b);
  }
  EXPECT_FALSE(Alive(b));
}

TEST(FontHandle, CreateDescribesTahomaAtTheHeightWithTheFlags) {
  struct Case {
    DWORD flags;
    LONG weight;
    BYTE italic;
  };
  // The flags are bits: 1 gives weight 800 and 2 gives italic, so 3 gives both. Without bit 1 the
  // weight is 0, which leaves the choice to the font mapper.
  const Case cases[] = {{0, 0, 0}, {1, 800, 0}, {2, 0, 1}, {3, 800, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    FontHandle font;
    ASSERT_TRUE(font.Create(13, c.flags));
    // GetObject returns the description the font was created from, not the metrics of the face the
    // system picked, so the fields can be compared exactly.
    LOGFONT got{};
    ASSERT_NE(GetObject(font.Handle(), sizeof(got), &got), 0);
    EXPECT_EQ(got.lfHeight, 13);
    EXPECT_EQ(got.lfWeight, c.weight);
    EXPECT_EQ(got.lfItalic, c.italic);
    EXPECT_EQ(std::u16string(got.lfFaceName), u"Tahoma");
    // Everything else zeroed.
    EXPECT_EQ(got.lfWidth, 0);
    EXPECT_EQ(got.lfEscapement, 0);
    EXPECT_EQ(got.lfUnderline, 0);
    EXPECT_EQ(got.lfStrikeOut, 0);
    EXPECT_EQ(got.lfCharSet, 0);
    EXPECT_EQ(got.lfQuality, 0);
    EXPECT_EQ(got.lfPitchAndFamily, 0);
  }
}

TEST(FontHandle, CreatingAgainDeletesTheFirstFont) {
  FontHandle font;
  ASSERT_TRUE(font.Create(13, 1));
  HGDIOBJ first = font.Handle();
  ASSERT_TRUE(font.Create(20, 0));
  LOGFONT got{};
  EXPECT_EQ(GetObject(first, sizeof(got), &got), 0);
  EXPECT_NE(font.Handle(), first);
}

TEST(BitmapSize, FailureLeavesTheOutputsAlone) {
  Reference ref;
  HBITMAP gone = CreateCompatibleBitmap(ref.dc, 7, 9);
  DeleteObject(gone);
  // Two ways to fail: no handle at all, and a handle whose bitmap has been deleted.
  for (HBITMAP bitmap : {static_cast<HBITMAP>(nullptr), gone}) {
    std::int32_t width = -5, height = -6;
    EXPECT_FALSE(BitmapSize(bitmap, width, height));
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, -6);
  }
}

TEST(BlitRect, CopiesExactlyTheRectangleToTheSamePlace) {
  Reference ref;
  MemoryCanvas source, target;
  ASSERT_NE(source.CreateBlank(ref.dc, 10, 10), nullptr);
  ASSERT_NE(target.CreateBlank(ref.dc, 10, 10), nullptr);
  const RECT all{0, 0, 10, 10};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(source.Handle(), &all, red);
  DeleteObject(red);

  // This covers x 2 to 4 and y 3 to 6, 3 * 4 = 12 pixels. The loop visits all 100, so a copy that
  // is too large or in the wrong place fails as well as one that is too small.
  ASSERT_TRUE(BlitRect(target.Handle(), source.Handle(), RECT{2, 3, 5, 7}));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 3 && y < 7;
      EXPECT_EQ(GetPixel(target.Handle(), x, y), inside ? RGB(255, 0, 0) : RGB(0, 0, 0))
          << "at " << x << ", " << y;
    }
  }
}

TEST_F(ControlsTest, WindowDCIsGivenBackAndMemoryDCDeletedOnDestruction) {
  HDC windowDc = nullptr;
  {
    WindowDC dc(parent);
    windowDc = dc.Handle();
    ASSERT_NE(windowDc, nullptr);
  }
  // ReleaseDC returns 0 when it has released nothing.
  EXPECT_EQ(ReleaseDC(parent, windowDc), 0) << "already given back";

  HDC memoryDc = CreateCompatibleDC(nullptr);
  { MemoryDC dc(memoryDc); }
  EXPECT_EQ(DeleteDC(memoryDc), FALSE) << "already deleted";

  MemoryDC empty;
  EXPECT_TRUE(empty.Delete()) << "a null DC counts as deleted";
}

}  // namespace
}  // namespace controls_test
