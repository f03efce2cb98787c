#include "tuner_screen.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_ids.h"
#include "display/segment_row.h"
#include "display/tuner_display.h"
#include "framework/drawing_resources.h"
#include "host/surface.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/wide_string_runtime.h"

namespace screen {
namespace {

// Where the program puts things on the handheld screen: the title bar above the frame,
// the screen's header text, the display's place in the screen.
constexpr int kTitleBarHeight = 26;
constexpr int kMenuBarHeight = 26;
constexpr int kTitleLeft = 5;
constexpr int kTitleTop = 5;
constexpr int kTitleHeight = 19;
constexpr int kTitleWidth = 190;
constexpr int kHeaderBottom = 25;
constexpr int kDisplayLeft = 7;
constexpr int kDisplayTop = 32;
constexpr int kButtonImage = 18;
constexpr std::uint32_t kClear = 0x008080;  // the artwork's see-through colour
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kMeterFill = 0x000080;
constexpr std::uint32_t kChannelEdge = 0x808080;

// The pixels of a bitmap resource, read back through a memory DC.
bool ReadBitmap(UINT id, Image& out) {
  HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(id));
  if (bitmap == nullptr) return false;
  BITMAP info{};
  bool ok = GetObject(bitmap, sizeof info, &info) != 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = ok && dc != nullptr ? SelectObject(dc, bitmap) : nullptr;
  ok = ok && previous != nullptr && previous != HGDI_ERROR;
  if (ok) {
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        out.pixels[static_cast<std::size_t>(y) * out.width + x] =
            platform::PixelFromColorref(GetPixel(dc, x, y));
    SelectObject(dc, previous);
  }
  if (dc != nullptr) DeleteDC(dc);
  DeleteObject(bitmap);
  return ok;
}

std::string Narrow(const WCHAR* text) {
  std::string out;
  for (; *text != 0; ++text) out.push_back(*text < 128 ? static_cast<char>(*text) : '?');
  return out;
}

// The text as the screen's header draws it: title font, left and top aligned, on white.
bool RenderTitle(const WCHAR* text, Image& ink) {
  FontHandle font;
  if (!font.Create(13, FontHandle::kBold)) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return false;
  HBITMAP canvas = CreateCompatibleBitmap(dc, kTitleWidth, kTitleHeight);
  HGDIOBJ oldBitmap = canvas != nullptr ? SelectObject(dc, canvas) : nullptr;
  if (oldBitmap == nullptr || oldBitmap == HGDI_ERROR) {
    DeleteObject(canvas);
    DeleteDC(dc);
    return false;
  }
  RECT all{0, 0, kTitleWidth, kTitleHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ oldFont = SelectObject(dc, font.Font());
  SetTextColor(dc, RGB(0, 0, 201));
  SetBkColor(dc, RGB(255, 255, 255));
  DrawText(dc, text, -1, &all, DT_LEFT | DT_TOP);
  ink.width = kTitleWidth;
  ink.height = kTitleHeight;
  ink.pixels.assign(static_cast<std::size_t>(kTitleWidth) * kTitleHeight, 0);
  for (int y = 0; y < kTitleHeight; ++y)
    for (int x = 0; x < kTitleWidth; ++x)
      ink.pixels[static_cast<std::size_t>(y) * kTitleWidth + x] =
          platform::PixelFromColorref(GetPixel(dc, x, y)) != kWhite ? 1 : 0;
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(canvas);
  DeleteDC(dc);
  return true;
}

}  // namespace

// 16 million pixels: a 240 x 320 screen shot at a zoom of 14, about 112 MB while read.
constexpr std::uint64_t kMaxPicturePixels = 16'000'000;

bool LoadPng(const std::string& path, Image& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Opened without blocking and read only when it is a regular file, so a named pipe in a
  // picture's place cannot stall the tool.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + ": not a regular file";
    ::close(fd);
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
  if (!file) {
    error = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (png_image_begin_read_from_stdio(&image, file.get()) == 0) {
    error = path + ": " + image.message;
    return false;
  }
  // The header alone says how large the picture is: a small file can claim a size whose
  // pixels would take gigabytes. A screen shot of even a large zoom is far below this.
  if (static_cast<std::uint64_t>(image.width) * image.height > kMaxPicturePixels) {
    error = path + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels, more than the " + std::to_string(kMaxPicturePixels / 1000000) +
            " million this tool reads";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = (static_cast<std::uint32_t>(rgb[3 * i]) << 16) |
                    (static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
  return true;
}

double TunerReading::Cents() const {
  if (!frequencyShown || !referenceShown || frequency <= 0.0 || reference <= 0.0) return 0.0;
  return 1200.0 * std::log2(frequency / reference);
}

bool TunerScreenReader::LoadStrip(unsigned id, int cells, Strip& strip) const {
  if (!ReadBitmap(id, strip.image)) return false;
  strip.cellWidth = strip.image.width / cells;
  strip.cellHeight = strip.image.height;
  return strip.cellWidth > 0;
}

bool TunerScreenReader::Load() {
  // Cell sizes as the display takes them: the small-digit strip is measured as ten cells
  // although it holds the point as an eleventh.
  if (!LoadStrip(kLetterBitmap, 7, letters) || !LoadStrip(kOctaveDigitBitmap, 10, octaveDigits) ||
      !LoadStrip(kSmallDigitBitmap, 10, smallDigits) || !LoadStrip(kSharpBitmap, 1, sharpSign) ||
      !LoadStrip(kIndicatorBitmap, 1, indicator)) {
    return false;
  }
  if (!ReadBitmap(app_ids::kOnImage, onImage) || !ReadBitmap(app_ids::kOffImage, offImage))
    return false;

  titles.clear();
  auto add = [&](const WCHAR* text) {
    TitleText title;
    title.text = Narrow(text);
    if (RenderTitle(text, title.ink)) titles.push_back(std::move(title));
  };
  add(u"Welcome");
  for (UINT id : {101u, 102u, 103u, 104u}) {
    WCHAR text[64] = {};
    if (LoadString(GetModuleHandle(nullptr), id, text, 64) > 0) add(text);
  }
  WCHAR product[64] = {};
  if (LoadString(GetModuleHandle(nullptr), app_ids::kProductName, product, 64) > 0) {
    WCHAR heading[100] = {};
    _snwprintf(heading, 100, u"About %s", product);
    add(heading);
  }
  return !titles.empty();
}

int TunerScreenReader::MatchCell(const Image& shot, int x, int y, const Strip& strip,
                                 int cells) const {
  bool black = true;
  for (int cy = 0; cy < strip.cellHeight && black; ++cy)
    for (int cx = 0; cx < strip.cellWidth && black; ++cx) black = shot.At(x + cx, y + cy) == kBlack;
  if (black) return -2;
  for (int cell = 0; cell < cells; ++cell) {
    bool same = true;
    for (int cy = 0; cy < strip.cellHeight && same; ++cy) {
      for (int cx = 0; cx < strip.cellWidth && same; ++cx) {
        const int sx = cell * strip.cellWidth + cx;
        // Past the strip's right edge a cell copies nothing, and the screen keeps black.
        const std::uint32_t want = sx < strip.image.width ? strip.image.At(sx, cy) : kBlack;
        same = shot.At(x + cx, y + cy) == want;
      }
    }
    if (same) return cell;
  }
  return -1;
}

bool TunerScreenReader::ShowsImage(const Image& shot, const Image& image, int left, int top,
                                   int right, int bottom) const {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      bool same = true;
      for (int iy = 0; iy < kButtonImage && same; ++iy) {
        for (int ix = 0; ix < kButtonImage && same; ++ix) {
          const std::uint32_t want = image.At(ix, iy);
          same = want == kClear || shot.At(x + ix, y + iy) == want;
        }
      }
      if (same) return true;
    }
  }
  return false;
}

std::string TunerScreenReader::ReadTitle(const Image& shot) const {
  const int left = kTitleLeft;
  const int top = kTitleBarHeight + kTitleTop;
  int inkRight = -1;
  for (int x = 0; x < kTitleWidth; ++x)
    for (int y = 0; y < kTitleHeight; ++y)
      if (shot.At(left + x, top + y) != kWhite) inkRight = x;
  if (inkRight < 0) return "";
  // A label shorter than its text cuts it: compare only as far as the screen shows ink.
  const std::string* best = nullptr;
  int bestMisses = 0;
  int inkCount = 0;
  for (const TitleText& title : titles) {
    int misses = 0;
    int count = 0;
    for (int y = 0; y < kTitleHeight; ++y) {
      for (int x = 0; x <= inkRight; ++x) {
        const bool shown = shot.At(left + x, top + y) != kWhite;
        const bool drawn = title.ink.At(x, y) == 1;
        if (shown) ++count;
        if (shown != drawn) ++misses;
      }
    }
    if (best == nullptr || misses < bestMisses) {
      best = &title.text;
      bestMisses = misses;
      inkCount = count;
    }
  }
  return best != nullptr && bestMisses * 50 <= inkCount ? *best : "?";
}

bool TunerScreenReader::ReadNumber(const Image& shot, int x, int y, double& value) const {
  std::string text;
  for (int i = 0; i < 6; ++i) {
    const int cell = MatchCell(shot, x + i * smallDigits.cellWidth, y, smallDigits, 11);
    if (cell == -2) continue;
    if (cell < 0) return false;
    text.push_back(cell == 10 ? '.' : static_cast<char>('0' + cell));
  }
  if (text.empty()) return false;
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

void TunerScreenReader::ReadMeterAndSlider(const Image& shot, int below, TunerReading& out) const {
  const int right = shot.width - 8;  // the controls end 7 pixels from the screen's edge
  // The meter: a black frame with the navy bar inside, two pixels in from the frame.
  int top = -1;
  for (int y = below; y < below + 40 && top < 0; ++y)
    if (shot.At(right, y) == kBlack && shot.At(right - 1, y) == kBlack) top = y;
  if (top < 0) return;
  int bottom = top;
  while (shot.At(right, bottom + 1) == kBlack) ++bottom;
  const int middle = (top + bottom) / 2;
  int left = right - 1;
  while (left > 0 && shot.At(left, middle) != kBlack) --left;
  const int inner = right - left - 1 - 4;
  if (inner > 0) {
    int filled = 0;
    for (int x = left + 3; x < right - 2; ++x) filled += shot.At(x, middle) == kMeterFill ? 1 : 0;
    out.level = static_cast<int>(std::lround(100.0 * filled / inner));
  }

  // The slider: a channel four pixels high with grey edges, its ends five pixels beyond
  // the thumb centre's travel, and an 11-pixel thumb framed in black across it. The thumb
  // may hide either end of the channel; the focus mark is a grey frame around it all.
  auto count = [&](int y, std::uint32_t colour) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += shot.At(x, y) == colour ? 1 : 0;
    return n;
  };
  int channelTop = -1;
  for (int y = bottom + 1; y < bottom + 40 && channelTop < 0; ++y) {
    if (count(y, kChannelEdge) >= 30 && count(y + 3, kChannelEdge) >= 30 &&
        count(y + 1, kWhite) >= 30)
      channelTop = y;
  }
  if (channelTop < 0) return;
  const int row = channelTop + 1;
  int thumbLeft = left;
  while (thumbLeft <= right && shot.At(thumbLeft, row) != kBlack) ++thumbLeft;
  if (thumbLeft > right || shot.At(thumbLeft + 10, row) != kBlack) return;
  int channelLeft = left;
  // The channel's edge runs along the row; the focus mark crosses it as a single pixel.
  auto edge = [&](int x, int step) {
    return shot.At(x, channelTop) == kChannelEdge && shot.At(x + step, channelTop) == kChannelEdge;
  };
  while (channelLeft < thumbLeft && !edge(channelLeft, 1)) ++channelLeft;
  int channelRight = right;
  while (channelRight > thumbLeft + 10 && !edge(channelRight, -1)) --channelRight;
  const int centre = thumbLeft + 5;
  // A hidden end lies under the thumb's own edge.
  const int first = (channelLeft < thumbLeft ? channelLeft : thumbLeft) + 5;
  const int last = (channelRight > thumbLeft + 10 ? channelRight : thumbLeft + 10) - 5;
  out.sliderRow = row + 1;
  out.sliderLeft = first - 5;
  out.sliderRight = last + 5;
  if (last <= first) return;
  const double position = 100.0 * (centre - first) / (last - first);
  out.trigger = static_cast<int>(std::lround(std::fmax(0.0, std::fmin(100.0, position))));
}

TunerReading TunerScreenReader::Read(const Image& shot) const {
  TunerReading out;
  if (shot.width <= 0 || shot.height <= 2 * kTitleBarHeight) return out;
  out.title = ReadTitle(shot);

  const int headerTop = kTitleBarHeight;
  out.onShown = ShowsImage(shot, onImage, shot.width / 2, headerTop, shot.width - kButtonImage,
                           headerTop + kHeaderBottom - kButtonImage);
  out.offShown = ShowsImage(shot, offImage, shot.width / 2, headerTop, shot.width - kButtonImage,
                            headerTop + kHeaderBottom - kButtonImage);

  // The display's place for this screen size, as the tuner screen lays it out.
  const int clientHeight = shot.height - kTitleBarHeight - kMenuBarHeight;
  const int width = std::max(shot.width, 200) - 14;
  const int height = std::max(clientHeight / 2, 160) - 39;
  const int dx = kDisplayLeft;
  const int dy = kTitleBarHeight + kDisplayTop;
  // Its outline is black at all four corners; the screen around it is white.
  out.tunerScreen = shot.At(dx, dy) == kBlack && shot.At(dx + width - 1, dy) == kBlack &&
                    shot.At(dx, dy + 4) == kBlack && shot.At(dx - 1, dy) == kWhite &&
                    shot.At(dx, dy - 1) == kWhite;
  if (!out.tunerScreen) return out;

  const int noteX = dx + 4;
  const int noteY = dy + 4;
  const int letter = MatchCell(shot, noteX, noteY, letters, 7);
  const int sharpCell = MatchCell(shot, noteX + letters.cellWidth, noteY, sharpSign, 1);
  const int octave =
      MatchCell(shot, noteX + letters.cellWidth + sharpSign.cellWidth, noteY, octaveDigits, 10);
  if (letter >= 0 && octave >= 0) {
    out.noteShown = true;
    out.letter = "CDEFGAB"[letter];
    out.sharp = sharpCell == 0;
    out.octave = octave;
  }

  const int indicatorRight = dx + width - 4;
  const int frequencyX = indicatorRight - 6 * smallDigits.cellWidth;
  const int frequencyY = noteY + indicator.cellHeight + 4;
  out.frequencyShown = ReadNumber(shot, frequencyX, frequencyY, out.frequency);
  out.referenceShown = ReadNumber(shot, noteX, noteY + letters.cellHeight + 4, out.reference);

  // The needle: the lit bars along the row's bottom, where every bar reaches.
  const SegmentRow row = SegmentRow::ForWidth(width);
  const int barY = dy + height - 2;
  int litSum = 0;
  int litCount = 0;
  for (int i = 0; i < row.segmentCount; ++i) {
    const std::uint32_t p =
        shot.At(dx + row.segmentMargin + i * row.segmentPitch + row.segmentWidth / 2, barY);
    const int red = static_cast<int>((p >> 16) & 0xFF);
    const int green = static_cast<int>((p >> 8) & 0xFF);
    if (red + green > 190) {
      litSum += i;
      ++litCount;
    }
  }
  if (litCount > 0) {
    out.needleShown = true;
    out.needle = static_cast<int>(std::lround(static_cast<double>(litSum) / litCount)) - row.Half();
  }

  ReadMeterAndSlider(shot, dy + height, out);
  return out;
}

std::string Describe(const TunerReading& r) {
  char line[256];
  std::string text = "\"" + r.title + "\"";
  if (!r.tunerScreen) return text + "  (another screen)";
  text.resize(std::max<std::size_t>(text.size(), 20), ' ');
  if (r.noteShown) {
    std::snprintf(line, sizeof line, "%c%c%d", r.letter, r.sharp ? '#' : ' ', r.octave);
    text += line;
  } else {
    text += " - ";
  }
  auto number = [&](bool shown, double value) {
    if (shown) {
      std::snprintf(line, sizeof line, "%7.2f Hz", value);
    } else {
      std::snprintf(line, sizeof line, "%7s   ", "-");
    }
    text += line;
  };
  text += "  measured ";
  number(r.frequencyShown, r.frequency);
  text += "  note ";
  number(r.referenceShown, r.reference);
  if (r.frequencyShown && r.referenceShown) {
    std::snprintf(line, sizeof line, "  %+6.1f cents", r.Cents());
  } else {
    std::snprintf(line, sizeof line, "  %6s cents", "-");
  }
  text += line;
  if (r.needleShown) {
    std::snprintf(line, sizeof line, "  needle %+3d", r.needle);
  } else {
    std::snprintf(line, sizeof line, "  needle   -");
  }
  text += line;
  std::snprintf(line, sizeof line, "  level %3d%%  trigger %3d  [%s]", r.level, r.trigger,
                r.offShown  ? "Off"
                : r.onShown ? "On"
                            : "");
  text += line;
  return text;
}

}  // namespace screen
