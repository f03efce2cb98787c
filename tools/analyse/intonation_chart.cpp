#include "intonation_chart.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "display/note_arithmetic.h"

namespace {

namespace fs = std::filesystem;

using Chart = IntonationChart;

constexpr double kPlotWidth = Chart::kPlotRight - Chart::kPlotLeft;
constexpr double kPlotHeight = Chart::kPlotBottom - Chart::kPlotTop;
constexpr const char* kFont = "DejaVu Sans";

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Green inside the in-tune band, amber just outside it, turning red by 30 cents off, so a
// glance at the colours says how a passage went before the eye finds the axis.
Rgb ColourOf(double cents) {
  const Rgb green{0.10, 0.60, 0.20}, amber{0.93, 0.62, 0.05}, red{0.82, 0.12, 0.12};
  const double off = std::fabs(cents);
  if (off <= Chart::kInTuneCents) return green;
  return Mix(amber, red, std::min(1.0, (off - Chart::kInTuneCents) / (30.0 - Chart::kInTuneCents)));
}

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

double Y(double cents) {
  return Chart::kPlotTop + (50.0 - std::clamp(cents, -50.0, 50.0)) / 100.0 * kPlotHeight;
}

// The smallest step from a list people count in that leaves at most ten ticks.
double TimeStep(double seconds) {
  static const double kSteps[] = {0.25, 0.5, 1,   2,    5,    10,   15,    30,    60,    120,
                                  300,  600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};
  for (double step : kSteps) {
    if (seconds / step <= 10.0) return step;
  }
  double step = 86400;
  while (seconds / step > 10.0) step *= 2;
  return step;
}

void Text(cairo_t* cr, const char* text, double x, double y, double size, double alignX,
          bool bold = false) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_move_to(cr, x - alignX * e.x_advance, y);
  cairo_show_text(cr, text);
}

double Advance(cairo_t* cr, const char* text, double size) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  return e.x_advance;
}

// Lines of odd width sit on half pixels so they stay sharp in the PNG.
double Crisp(double v) { return std::floor(v) + 0.5; }

struct Sink {
  int fd;
  int error = 0;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  Sink* sink = static_cast<Sink*>(closure);
  while (length > 0) {
    const ssize_t n = ::write(sink->fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      sink->error = errno;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

bool EndsWith(const std::string& text, const char* ending) {
  const std::size_t n = std::strlen(ending);
  if (text.size() <= n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[text.size() - n + i];
    if (std::tolower(static_cast<unsigned char>(c)) != ending[i]) return false;
  }
  return true;
}

}  // namespace

IntonationChart::IntonationChart() : columns(kColumns) {}

bool IntonationChart::Writable(const std::string& name) {
  return EndsWith(name, ".png") || EndsWith(name, ".svg");
}

bool IntonationChart::Open(const std::string& name, std::string& error) {
  if (!Writable(name)) {
    error =
        "--plot " + name + ": a chart is a PNG or SVG picture; end the file name in .png or .svg";
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(name, ec)) {
    error = "--plot " + name + ": is a folder; name the picture to write";
    return false;
  }
  fs::path folder = fs::path(name).parent_path();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = "--plot " + name + ": cannot write in " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  path = name;
  svg = EndsWith(name, ".svg");
  return true;
}

std::size_t IntonationChart::ColumnsInUse() const {
  return static_cast<std::size_t>((endQuarter + quartersPerColumn - 1) / quartersPerColumn);
}

void IntonationChart::Add(const ShownReading& reading) {
  // Times past about a million years share the last quarter second rather than overflow.
  const double at = std::clamp(reading.time / kReadingSeconds + 1e-6, 0.0, 0x1p52);
  const std::uint64_t quarter = static_cast<std::uint64_t>(at);
  while (quarter / quartersPerColumn >= kColumns) Merge();
  endQuarter = std::max(endQuarter, quarter + 1);
  if (!reading.Shown()) return;

  Column& c = columns[quarter / quartersPerColumn];
  ++c.count;
  c.sum += reading.cents;
  const long bin = std::lround(std::clamp(reading.cents, -50.0, 50.0)) + 50;
  if (c.bins[bin] != UINT16_MAX) ++c.bins[bin];
  if (c.note == kNoNote) {
    c.note = reading.note;
  } else if (c.note != reading.note) {
    c.note = kMixed;
  }
}

void IntonationChart::Merge() {
  for (std::size_t i = 0; i < kColumns / 2; ++i) {
    const Column& a = columns[2 * i];
    const Column& b = columns[2 * i + 1];
    Column m;
    m.count = a.count + b.count;
    m.sum = a.sum + b.sum;
    for (int k = 0; k < kBins; ++k) {
      m.bins[k] = static_cast<std::uint16_t>(std::min<int>(a.bins[k] + b.bins[k], UINT16_MAX));
    }
    m.note = a.count == 0 ? b.note : b.count == 0 || a.note == b.note ? a.note : kMixed;
    columns[i] = m;
  }
  std::fill(columns.begin() + kColumns / 2, columns.end(), Column{});
  quartersPerColumn *= 2;
}

double IntonationChart::X(double seconds) const {
  return kPlotLeft + seconds / (std::max<double>(endQuarter, 1) * kReadingSeconds) * kPlotWidth;
}

// Each quarter second (or the few a listening run may put in one) is a point at its cents.
void IntonationChart::DrawPoints(cairo_t* cr) const {
  const double spacing = kPlotWidth / std::max<double>(endQuarter, 1);
  const double radius = std::clamp(spacing * 0.4, 1.25, 3.5);
  for (std::size_t i = 0; i < ColumnsInUse(); ++i) {
    const Column& c = columns[i];
    if (c.count == 0) continue;
    const double mean = c.sum / c.count;
    SetColour(cr, ColourOf(mean));
    cairo_new_sub_path(cr);
    cairo_arc(cr, X((static_cast<double>(i) + 0.5) * kReadingSeconds), Y(mean), radius, 0,
              2 * std::numbers::pi);
    cairo_fill(cr);
  }
}

// A picture one pixel per pixel column of the plot and one row per cent, stretched over
// the plot: each cell coloured as a point at its cents would be, the more opaque the more
// readings it holds, the fullest cell of each pixel column opaque.
void IntonationChart::DrawDensity(cairo_t* cr) const {
  const int width = static_cast<int>(kPlotWidth);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, kBins);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  if (data == nullptr) {
    cairo_surface_destroy(image);
    return;
  }
  std::uint32_t sums[kBins];
  std::size_t next = 0;
  const std::size_t used = ColumnsInUse();
  for (int px = 0; px < width; ++px) {
    std::fill(std::begin(sums), std::end(sums), 0u);
    std::uint32_t fullest = 0;
    // The columns whose middle falls in this pixel column.
    for (; next < used; ++next) {
      const double middle =
          X((static_cast<double>(next) + 0.5) * quartersPerColumn * kReadingSeconds);
      if (middle >= kPlotLeft + px + 1 && px + 1 < width) break;
      for (int k = 0; k < kBins; ++k) sums[k] += columns[next].bins[k];
    }
    for (std::uint32_t n : sums) fullest = std::max(fullest, n);
    for (int k = 0; k < kBins; ++k) {
      if (sums[k] == 0) continue;
      const double alpha = 0.25 + 0.75 * static_cast<double>(sums[k]) / fullest;
      const Rgb c = ColourOf(k - 50);
      auto* pixel = reinterpret_cast<std::uint32_t*>(data + (kBins - 1 - k) * stride) + px;
      auto channel = [alpha](double v) {
        return static_cast<std::uint32_t>(std::lround(v * alpha * 255));
      };
      *pixel = channel(1.0) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    }
  }
  cairo_surface_mark_dirty(image);

  const double rowHeight = kPlotHeight / (kBins - 1);
  cairo_save(cr);
  cairo_rectangle(cr, kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight);
  cairo_clip(cr);
  // Row 0 is +50 cents; each row centred on its own cents.
  cairo_translate(cr, kPlotLeft, Y(50) - rowHeight / 2);
  cairo_scale(cr, 1.0, rowHeight);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

void IntonationChart::Draw(cairo_t* cr, const std::string& title) const {
  const double seconds = std::max<double>(endQuarter, 1) * kReadingSeconds;
  const Rgb ink{0.15, 0.15, 0.15}, grey{0.45, 0.45, 0.45};

  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  // The in-tune band and the grid of cents.
  cairo_set_source_rgb(cr, 0.85, 0.94, 0.85);
  cairo_rectangle(cr, kPlotLeft, Y(kInTuneCents), kPlotWidth, Y(-kInTuneCents) - Y(kInTuneCents));
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.0);
  for (int c = -50; c <= 50; c += 10) {
    if (c == 0) {
      cairo_set_source_rgb(cr, 0.55, 0.70, 0.55);
    } else {
      cairo_set_source_rgb(cr, 0.90, 0.90, 0.90);
    }
    cairo_move_to(cr, kPlotLeft, Crisp(Y(c)));
    cairo_line_to(cr, kPlotRight, Crisp(Y(c)));
    cairo_stroke(cr);
    char text[8];
    std::snprintf(text, sizeof text, c > 0 ? "+%d" : "%d", c);
    SetColour(cr, ink);
    Text(cr, text, kPlotLeft - 8, Y(c) + 4, 12, 1.0);
  }

  // Time ticks below the plot.
  const double step = TimeStep(seconds);
  for (int i = 0;; ++i) {
    const double t = i * step;
    if (t > seconds + 1e-9) break;
    SetColour(cr, grey);
    cairo_move_to(cr, Crisp(X(t)), kPlotBottom);
    cairo_line_to(cr, Crisp(X(t)), kPlotBottom + 5);
    cairo_stroke(cr);
    char text[24];
    std::snprintf(text, sizeof text, step < 1 ? "%g" : "%.0f", t);
    SetColour(cr, ink);
    Text(cr, text, X(t), kPlotBottom + 19, 12, 0.5);
  }

  // Where a note begins: its name in the strip above, a dashed line through the plot. A
  // name that would run into the one before it is left out; and when the notes change too
  // often to name most of them, none is named, since a few names picked out of many would
  // suggest a tune that was not played.
  std::vector<std::size_t> changes;
  std::int32_t named = kNoNote;
  for (std::size_t i = 0; i < ColumnsInUse(); ++i) {
    const Column& c = columns[i];
    if (c.count == 0 || c.note == named) continue;
    named = c.note;
    if (c.note != kMixed) changes.push_back(i);
  }
  constexpr double kNameWidth = 30;  // about what "C#4" takes, with the gap after it
  if (static_cast<double>(changes.size()) * kNameWidth > kPlotWidth) changes.clear();
  double nextFree = 0.0;
  const double dash = 3.0;
  for (std::size_t i : changes) {
    const std::string name = NoteName(columns[i].note);
    const double at = X(static_cast<double>(i * quartersPerColumn) * kReadingSeconds);
    if (at < nextFree) continue;
    nextFree = at + Advance(cr, name.c_str(), 13) + 6;
    cairo_set_source_rgb(cr, 0.70, 0.70, 0.70);
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_move_to(cr, Crisp(at), kPlotTop);
    cairo_line_to(cr, Crisp(at), kPlotBottom);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    SetColour(cr, ink);
    Text(cr, name.c_str(), at + 1, kNoteStripBottom - 7, 13, 0.0, true);
  }

  if (quartersPerColumn == 1) {
    DrawPoints(cr);
  } else {
    DrawDensity(cr);
  }

  cairo_set_line_width(cr, 1.0);
  SetColour(cr, grey);
  cairo_rectangle(cr, kPlotLeft - 0.5, kPlotTop - 0.5, kPlotWidth + 1, kPlotHeight + 1);
  cairo_stroke(cr);

  SetColour(cr, ink);
  Text(cr, title.c_str(), kWidth / 2.0, 32, 18, 0.5, true);
  Text(cr, "time (s)", kPlotLeft + kPlotWidth / 2, kPlotBottom + 40, 13, 0.5);
  cairo_save(cr);
  cairo_translate(cr, 24, kPlotTop + kPlotHeight / 2);
  cairo_rotate(cr, -std::numbers::pi / 2);
  Text(cr, "cents from the note", 0, 0, 13, 0.5);
  cairo_restore(cr);
  SetColour(cr, grey);
  Text(cr,
       "shaded: in tune, within 5 cents either way; points green there, amber just outside, red "
       "from 30 cents off",
       kPlotRight, kHeight - 10, 11, 1.0);
}

bool IntonationChart::Finish(const std::string& title, std::string& error) {
  const fs::path target(path);
  const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".part-" +
                                                     std::to_string(::getpid()));
  Sink sink{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)};
  if (sink.fd < 0) {
    error = "cannot write the chart " + path + ": " + std::strerror(errno);
    return false;
  }

  cairo_surface_t* surface =
      svg ? cairo_svg_surface_create_for_stream(WriteToSink, &sink, kWidth, kHeight)
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  Draw(cr, title);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS && !svg) {
    status = cairo_surface_write_to_png_stream(surface, WriteToSink, &sink);
  }
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);

  // Nothing else in the companion draws text: hand back the fonts and configuration cairo
  // and fontconfig keep for the next drawing, so a leak checker finds nothing left over.
  cairo_debug_reset_static_data();
  FcFini();

  const bool closed = ::close(sink.fd) == 0;
  if (status != CAIRO_STATUS_SUCCESS || !closed ||
      ::rename(temporary.c_str(), target.c_str()) != 0) {
    const int cause = sink.error != 0 ? sink.error : errno;
    error = "cannot write the chart " + path + ": " +
            (status != CAIRO_STATUS_SUCCESS && sink.error == 0 ? cairo_status_to_string(status)
                                                               : std::strerror(cause));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}
