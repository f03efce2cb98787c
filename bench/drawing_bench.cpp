// The drawing the tuner display does on every reading, at the display's own size
// (226 x 121): copying the back buffer to the window, filling an area, and a line of text.
// Anchors in the same run: a plain row-by-row memcpy and std::fill over the same pixels,
// the least any copy or fill can cost. Ratios are printed after the table.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/drawing.h"
#include "platform/gdi.h"

namespace {

constexpr int kWidth = 226;
constexpr int kHeight = 121;

// A window's DC on a 240 x 320 screen, placed where the display sits, and a back buffer.
struct Scene {
  std::shared_ptr<platform::Surface> screen = std::make_shared<platform::Surface>(240, 320);
  HDC window = platform::drawing::CreateTargetDC(screen, POINT{7, 60},
                                                 {RECT{7, 60, 7 + kWidth, 60 + kHeight}});
  HDC buffer = CreateCompatibleDC(window);
  HBITMAP bitmap = CreateCompatibleBitmap(window, kWidth, kHeight);
  HGDIOBJ previous = SelectObject(buffer, bitmap);

  ~Scene() {
    SelectObject(buffer, previous);
    DeleteObject(bitmap);
    DeleteDC(buffer);
    DeleteDC(window);
  }
};

void BM_BitBlt(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    BitBlt(scene.window, 0, 0, kWidth, kHeight, scene.buffer, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(scene.screen->pixels.data());
  }
}
BENCHMARK(BM_BitBlt);

void BM_MemcpyRows(benchmark::State& state) {
  std::vector<std::uint32_t> from(kWidth * kHeight, 1), to(240 * 320);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      std::memcpy(&to[(60 + y) * 240 + 7], &from[y * kWidth], sizeof(std::uint32_t) * kWidth);
    }
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyRows);

void BM_FillRect(benchmark::State& state) {
  Scene scene;
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
  const RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    FillRect(scene.buffer, &all, brush);
    benchmark::DoNotOptimize(platform::drawing::SurfaceOfDC(scene.buffer));
  }
  DeleteObject(brush);
}
BENCHMARK(BM_FillRect);

void BM_StdFillRows(benchmark::State& state) {
  std::vector<std::uint32_t> to(kWidth * kHeight);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      std::fill_n(&to[y * kWidth], kWidth, 0x008000u);
    }
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_StdFillRows);

// Twenty characters in the title font, the glyphs already cached after the first pass.
void BM_DrawText20(benchmark::State& state) {
  Scene scene;
  LOGFONT description{};
  description.lfHeight = 13;
  description.lfWeight = FW_EXTRABOLD;
  const char16_t face[] = u"Tahoma";
  std::copy(std::begin(face), std::end(face), description.lfFaceName);
  HFONT font = CreateFontIndirect(&description);
  HGDIOBJ old = SelectObject(scene.buffer, font);
  const WCHAR* text = u"Tuner 440.00 Hz - A4";  // 20 characters
  for (auto _ : state) {
    RECT r{0, 0, kWidth, 20};
    benchmark::DoNotOptimize(DrawText(scene.buffer, text, 20, &r, 0));
  }
  SelectObject(scene.buffer, old);
  DeleteObject(font);
}
BENCHMARK(BM_DrawText20);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_BitBlt", "BM_MemcpyRows"},
                               {"BM_FillRect", "BM_StdFillRows"},
                               {"BM_DrawText20", "BM_BitBlt"}});
}
