// The intonation chart and summary: fed records directly, and drawn by the real
// tonewise-analyse from a generated recording whose notes and cents are known.
#include <cairo.h>
#include <expat.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "intonation_chart.h"
#include "intonation_summary.h"
#include "test_wave.h"

namespace {

namespace fs = std::filesystem;
using Chart = IntonationChart;

// Where the chart puts a time (in a recording `duration` seconds long) and a cents value.
double XOf(double seconds, double duration) {
  return Chart::kPlotLeft + seconds / duration * (Chart::kPlotRight - Chart::kPlotLeft);
}
double YOf(double cents) {
  return Chart::kPlotTop + (50.0 - cents) / 100.0 * (Chart::kPlotBottom - Chart::kPlotTop);
}
double CentsOfY(double y) {
  return 50.0 - (y - Chart::kPlotTop) / (Chart::kPlotBottom - Chart::kPlotTop) * 100.0;
}

struct Rgb {
  int r, g, b;
  bool White() const { return r > 245 && g > 245 && b > 245; }
  // The pale green of the in-tune band.
  bool Band() const { return r > 200 && r < 235 && g > 232 && b > 200 && b < 235; }
  // A point's colour: far from any grey.
  bool Saturated() const { return std::max({r, g, b}) - std::min({r, g, b}) > 100; }
  bool Green() const { return Saturated() && g > r && g > b; }
  bool Warm() const { return Saturated() && r > g && r > b; }
  bool Dark() const { return r < 110 && g < 110 && b < 110; }
};

class Picture {
 public:
  explicit Picture(const fs::path& png)
      : surface(cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy) {}
  bool Loaded() const { return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface.get()); }
  int Height() const { return cairo_image_surface_get_height(surface.get()); }
  Rgb At(double x, double y) const {
    const auto* row = cairo_image_surface_get_data(surface.get()) +
                      static_cast<int>(y) * cairo_image_surface_get_stride(surface.get());
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[static_cast<int>(x)];
    return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
            static_cast<int>(p & 255)};
  }
  // The middle row of the point-coloured pixels in column x of the plot, or NaN.
  double PointRow(double x) const {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(Chart::kPlotTop); y < Chart::kPlotBottom; ++y) {
      if (At(x, y).Saturated()) {
        sum += y + 0.5;
        ++n;
      }
    }
    return n == 0 ? std::nan("") : sum / n;
  }
  // The first pixel column from x0 up to x1 with a dark pixel between rows y0 and y1, or NaN.
  double FirstDark(double x0, double x1, double y0, double y1) const {
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min<double>(x1, Width()); ++x) {
      for (int y = static_cast<int>(y0); y < y1; ++y) {
        if (At(x, y).Dark()) return x;
      }
    }
    return std::nan("");
  }
  bool DarkIn(double x0, double x1, double y0, double y1) const {
    return !std::isnan(FirstDark(x0, x1, y0, y1));
  }

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface;
};

// The filled round shapes of an SVG and whether it parsed as XML at all.
struct SvgPoints {
  bool wellFormed = false;
  std::string root;
  struct Point {
    double x, y;
  };
  std::vector<Point> points;
};

SvgPoints ReadSvg(const std::string& text) {
  SvgPoints out;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &out);
  XML_SetStartElementHandler(
      parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* svg = static_cast<SvgPoints*>(data);
        if (svg->root.empty()) svg->root = name;
        if (std::string(name) != "path") return;
        std::string style, d;
        for (int i = 0; attributes[i] != nullptr; i += 2) {
          if (std::string(attributes[i]) == "style") style = attributes[i + 1];
          if (std::string(attributes[i]) == "d") d = attributes[i + 1];
        }
        // A point is a filled closed curve a few units across.
        if (style.find("fill:rgb(") == std::string::npos || d.find('C') == std::string::npos)
          return;
        std::vector<double> numbers;
        std::stringstream in(d);
        std::string word;
        while (in >> word) {
          if (std::isalpha(static_cast<unsigned char>(word[0])) == 0)
            numbers.push_back(std::atof(word.c_str()));
        }
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
          x0 = std::min(x0, numbers[i]);
          x1 = std::max(x1, numbers[i]);
          y0 = std::min(y0, numbers[i + 1]);
          y1 = std::max(y1, numbers[i + 1]);
        }
        if (x1 - x0 < 10 && y1 - y0 < 10) svg->points.push_back({(x0 + x1) / 2, (y0 + y1) / 2});
      });
  out.wellFormed =
      XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return out;
}

ShownReading Shown(int note, const char* name, double cents, double time = 0) {
  ShownReading r;
  r.time = time;
  r.showing = Showing::kShown;
  r.note = note;
  r.name = name;
  r.cents = cents;
  r.hz = 440.0 * std::pow(2.0, (note - 69 + cents / 100) / 12);
  return r;
}

ShownReading Unshown(double time) {
  ShownReading r;
  r.time = time;
  r.showing = Showing::kBelowTrigger;
  return r;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Intonation : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tw-intonation-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Run {
    int status = -1;
    std::string out, err;
  };
  Run Analyse(const std::string& args, const std::string& env = "") {
    const fs::path out = dir / "stdout", err = dir / "stderr";
    // A generous limit, so a run that hung fails its case (status 124).
    const std::string command = env + " timeout 120 " + std::string(TONEWISE_ANALYSE) + " " + args +
                                " >" + out.string() + " 2>" + err.string() + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }

  // Three notes with a silence between the first two: A4 in tune, E4 20 cents flat, G4 12
  // cents sharp, nine seconds in all.
  struct Span {
    double from, to;
    const char* note;
    double cents;
  };
  static constexpr double kDuration = 9.0;
  const std::vector<Span> spans = {{0, 3, "A4", 0}, {4, 7, "E4", -20}, {7, 9, "G4", 12}};
  fs::path Passage() {
    const fs::path wav = dir / "passage.wav";
    EXPECT_TRUE(test_wave::WritePassage(wav, {{3, 69, 0}, {1, 0, 0}, {3, 64, -20}, {2, 67, 12}}));
    return wav;
  }
  // The quarter seconds well inside each note, where the tuner has settled on it.
  template <typename F>
  void ForEachSteadyQuarter(F f) const {
    for (const Span& s : spans) {
      for (double t = s.from + 0.5; t + 0.25 <= s.to; t += 0.25) f(s, t + 0.125);
    }
  }

  fs::path dir;
};

TEST_F(Intonation, PngOfAKnownPassageShowsPointsBandAndNames) {
  const fs::path png = dir / "chart.png";
  const Run run = Analyse("--csv --plot " + png.string() + " " + Passage().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("summary"), std::string::npos) << "the summary is for text mode only";
  const Picture picture(png);
  ASSERT_TRUE(picture.Loaded());
  EXPECT_EQ(picture.Width(), Chart::kWidth);
  EXPECT_EQ(picture.Height(), Chart::kHeight);

  // Each steady quarter second is a point at its cents, green in tune, warmer the further off.
  int greenOfE4 = 0, greenOfG4 = 0;
  ForEachSteadyQuarter([&](const Span& s, double middle) {
    const double x = XOf(middle, kDuration);
    const double row = picture.PointRow(x);
    ASSERT_FALSE(std::isnan(row)) << s.note << " at " << middle;
    EXPECT_NEAR(CentsOfY(row), s.cents, 1.0) << s.note << " at " << middle;
    const Rgb c = picture.At(x, row);
    EXPECT_TRUE(s.cents == 0 ? c.Green() : c.Warm()) << s.note << " at " << middle;
    (s.cents < 0 ? greenOfE4 : greenOfG4) = c.g;
  });
  EXPECT_LT(greenOfE4, greenOfG4) << "20 cents off is redder than 12";

  // The silence: no point; the band from -5 to +5 cents and not beyond.
  for (double t : {3.375, 3.625}) {
    const double x = XOf(t, kDuration);
    EXPECT_TRUE(std::isnan(picture.PointRow(x))) << t;
    for (double cents : {4.5, 2.5, -2.5, -4.5})
      EXPECT_TRUE(picture.At(x, YOf(cents)).Band()) << cents;
    for (double cents : {5.5, 8.0, -5.5, -8.0})
      EXPECT_TRUE(picture.At(x, YOf(cents)).White()) << cents;
  }

  // Each note's name stands above where it is first shown (its first quarter second or
  // the next), and nowhere else along it.
  const double top = Chart::kNoteStripTop, bottom = Chart::kNoteStripBottom;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& s = spans[i];
    const double next =
        i + 1 < spans.size() ? XOf(spans[i + 1].from, kDuration) : Chart::kPlotRight;
    const double name = picture.FirstDark(XOf(s.from, kDuration) - 4, next - 4, top, bottom);
    EXPECT_GE(name, XOf(s.from, kDuration)) << s.note;
    EXPECT_LE(name, XOf(s.from + 0.5, kDuration) + 3) << s.note;
    EXPECT_FALSE(picture.DarkIn(XOf(s.from + 1.5, kDuration), next - 4, top, bottom)) << s.note;
  }
}

TEST_F(Intonation, SvgParsesWithAPointForEachShownQuarterSecond) {
  const fs::path svgFile = dir / "chart.SVG";
  const Run run = Analyse("--plot " + svgFile.string() + " " + Passage().string());
  ASSERT_EQ(run.status, 0) << run.err;
  const SvgPoints svg = ReadSvg(Slurp(svgFile));
  ASSERT_TRUE(svg.wellFormed);
  EXPECT_EQ(svg.root, "svg");

  std::size_t inPlot = 0;
  for (const auto& p : svg.points) {
    if (p.x < Chart::kPlotLeft || p.x > Chart::kPlotRight || p.y < Chart::kPlotTop ||
        p.y > Chart::kPlotBottom) {
      continue;
    }
    ++inPlot;
    EXPECT_FALSE(p.x > XOf(3, kDuration) && p.x < XOf(4, kDuration))
        << "a point in the silence at " << p.x;
  }
  EXPECT_LE(inPlot, 36u) << "at most one point a quarter second";
  ForEachSteadyQuarter([&](const Span& s, double middle) {
    const double x = XOf(middle, kDuration), y = YOf(s.cents);
    const bool found = std::any_of(svg.points.begin(), svg.points.end(), [&](const auto& p) {
      return std::fabs(p.x - x) < 1.0 && std::fabs(p.y - y) < 4.0;
    });
    EXPECT_TRUE(found) << s.note << " at " << middle;
  });
}

TEST_F(Intonation, TextModeEndsWithEachNotesTimeMedianAndSpread) {
  const Run run = Analyse(Passage().string());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::size_t at = run.out.find("\nsummary: a note shown for ");
  ASSERT_NE(at, std::string::npos) << run.out;
  std::stringstream in(run.out.substr(at + 1));
  std::string word, line;
  double shown = 0, total = 0;
  in >> word >> word >> word >> word >> word >> shown >> word >> total;
  EXPECT_GE(shown, 6.75);  // all but the silence and each note's first quarter second or two
  EXPECT_LE(shown, 7.5);
  EXPECT_DOUBLE_EQ(total, 9.0);
  std::getline(in, line);
  std::getline(in, line);  // the column heads

  struct Expected {
    const char* note;
    double seconds, cents;
    int inTune;
  };
  // From lowest to highest.
  const Expected expected[] = {{"E4", 3, -20, 0}, {"G4", 2, 12, 0}, {"A4", 3, 0, 100}};
  for (const Expected& e : expected) {
    std::string note, to, inTune;
    double seconds = 0, median = 0, low = 0, high = 0;
    in >> note >> seconds >> median >> low >> to >> high >> inTune;
    EXPECT_EQ(note, e.note);
    EXPECT_LE(seconds, e.seconds);
    EXPECT_GE(seconds, e.seconds - 0.5) << e.note;
    EXPECT_NEAR(median, e.cents, 0.5) << e.note;
    EXPECT_NEAR(low, e.cents, 0.5) << e.note;
    EXPECT_NEAR(high, e.cents, 0.5) << e.note;
    EXPECT_EQ(to, "to");
    EXPECT_EQ(inTune, std::to_string(e.inTune) + "%") << e.note;
  }
  EXPECT_FALSE(in >> word) << "only the three notes";
}

// Listening ends in order on its time limit, and the chart and summary follow.
TEST_F(Intonation, ListeningEndsWithTheChartAndSummary) {
  const fs::path svgFile = dir / "listened.svg";
  // Its own settings and runtime folders, so it never meets a tuner the user has running.
  fs::create_directories(dir / "config");
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all, fs::perm_options::replace);
  const Run run = Analyse("--listen --seconds 2 --plot " + svgFile.string(),
                          "XDG_CONFIG_HOME=" + (dir / "config").string() + " XDG_RUNTIME_DIR=" +
                              (dir / "run").string() + " TONEWISE_AUDIO=tone:440");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nA4 "), std::string::npos) << run.out;
  const SvgPoints svg = ReadSvg(Slurp(svgFile));
  EXPECT_TRUE(svg.wellFormed);
  EXPECT_TRUE(std::any_of(svg.points.begin(), svg.points.end(),
                          [](const auto& p) { return std::fabs(p.y - YOf(0)) < 1.0; }));
}

// A wrong name or place for the chart is refused before anything is analysed, and an
// earlier chart of that name is left alone.
TEST_F(Intonation, AChartThatCannotBeWrittenIsRefusedAtOnce) {
  fs::create_directories(dir / "folder.png");
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "chart.jpg").string(), "end the file name in .png or .svg"},
      {(dir / "chart").string(), "end the file name in .png or .svg"},
      {(dir / "missing" / "chart.png").string(), "No such file or directory"},
      {(dir / "folder.png").string(), "is a folder"},
  };
  for (const auto& [file, message] : cases) {
    const Run run = Analyse("--plot " + file + " tone:440");
    EXPECT_EQ(run.status, 2) << file;
    EXPECT_TRUE(run.out.empty()) << file;
    EXPECT_NE(run.err.find("tonewise-analyse: --plot " + file + ": "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
  const Run missing = Analyse("--plot");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("--plot needs a value"), std::string::npos) << missing.err;

  const fs::path earlier = dir / "earlier.png";
  std::ofstream(earlier) << "an earlier chart";
  const Run silent = Analyse("--plot " + earlier.string() + " " + (dir / "nothing.wav").string());
  EXPECT_EQ(silent.status, 2);
  EXPECT_EQ(Slurp(earlier), "an earlier chart");
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
  }
}

// A recording of hours keeps a fixed number of columns and is drawn as where its readings
// lie; its notes are named where they change.
TEST_F(Intonation, LongRecordingIsAggregatedIntoBoundedColumns) {
  Chart chart;
  std::string error;
  const fs::path png = dir / "long.png";
  ASSERT_TRUE(chart.Open(png.string(), error)) << error;
  // 20000 s: the first half A4 2 cents sharp, the second C5 25 cents flat; every eighth
  // quarter second nothing is shown.
  const std::uint64_t quarters = 80000;
  for (std::uint64_t q = 0; q < quarters; ++q) {
    chart.Add(q % 8 == 7         ? Unshown(q * 0.25)
              : q < quarters / 2 ? Shown(69, "A4", 2.0, q * 0.25)
                                 : Shown(72, "C5", -25.0, q * 0.25));
  }
  EXPECT_LE(chart.ColumnsInUse(), Chart::kColumns);
  EXPECT_GT(chart.ColumnsInUse(), Chart::kColumns / 2);
  EXPECT_EQ(chart.QuartersPerColumn() * chart.ColumnsInUse(), quarters);
  ASSERT_TRUE(chart.Finish("long practice", error)) << error;

  const Picture picture(png);
  ASSERT_TRUE(picture.Loaded());
  const double duration = quarters * 0.25;
  for (double t : {500.0, 5000.0, 9500.0}) {
    const double x = XOf(t, duration);
    EXPECT_TRUE(picture.At(x, YOf(2)).Green()) << t;
    EXPECT_FALSE(picture.At(x, YOf(-25)).Saturated()) << t;
    EXPECT_TRUE(picture.At(x, YOf(-3)).Band()) << t;
  }
  for (double t : {10500.0, 15000.0, 19500.0}) {
    const double x = XOf(t, duration);
    EXPECT_TRUE(picture.At(x, YOf(-25)).Warm()) << t;
    EXPECT_TRUE(picture.At(x, YOf(2)).Band()) << t;
  }
  const double top = Chart::kNoteStripTop, bottom = Chart::kNoteStripBottom;
  EXPECT_TRUE(picture.DarkIn(XOf(0, duration) - 2, XOf(0, duration) + 25, top, bottom));
  EXPECT_TRUE(picture.DarkIn(XOf(10000, duration) - 2, XOf(10000, duration) + 25, top, bottom));
  EXPECT_FALSE(picture.DarkIn(XOf(1000, duration), XOf(10000, duration) - 4, top, bottom));
  EXPECT_FALSE(picture.DarkIn(XOf(11000, duration), Chart::kPlotRight, top, bottom));
}

// Notes changing every second over twenty minutes are too many to name: a few names picked
// out of them would tell of a tune that was not played.
TEST_F(Intonation, NotesChangingTooOftenAreNotNamed) {
  Chart chart;
  std::string error;
  const fs::path png = dir / "busy.png";
  ASSERT_TRUE(chart.Open(png.string(), error)) << error;
  const std::pair<int, const char*> notes[] = {{40, "E2"}, {45, "A2"}, {50, "D3"}};
  for (int q = 0; q < 4800; ++q) {
    const auto& [number, name] = notes[q / 4 % 3];
    chart.Add(Shown(number, name, -3, q * 0.25));
  }
  ASSERT_TRUE(chart.Finish("busy", error)) << error;
  const Picture picture(png);
  ASSERT_TRUE(picture.Loaded());
  EXPECT_FALSE(picture.DarkIn(Chart::kPlotLeft - 5, Chart::kPlotRight, Chart::kNoteStripTop,
                              Chart::kNoteStripBottom));
  EXPECT_TRUE(picture.At(XOf(600, 1200), YOf(-3)).Green());
}

TEST(IntonationSummary, MedianQuartilesAndTimeOfEachNoteInPitchOrder) {
  IntonationSummary summary;
  // Odd and even counts, quartiles that fall between readings, and notes whose names sort
  // otherwise than their pitches.
  for (double c : {10.0, -3.0, 2.0, -1.0, 0.0}) summary.Add(Shown(69, "A4", c));
  for (double c : {4.0, 1.0, 3.0, 2.0}) summary.Add(Shown(73, "C#5", c));
  summary.Add(Shown(70, "A#4", -48.0));
  summary.Add(Shown(59, "B3", 6.04));
  summary.Add(Shown(40, "E2", -5.0));
  summary.Add(Unshown(0));
  summary.Add(Unshown(0));

  EXPECT_DOUBLE_EQ(summary.Seconds(), 14 * 0.25);
  EXPECT_DOUBLE_EQ(summary.ShownSeconds(), 12 * 0.25);
  struct Expected {
    const char* note;
    double seconds, median, lower, upper, inTune;
  };
  const Expected expected[] = {
      {"E2", 0.25, -5.0, -5.0, -5.0, 1.0}, {"B3", 0.25, 6.0, 6.0, 6.0, 0.0},
      {"A4", 1.25, 0.0, -1.0, 2.0, 0.8},   {"A#4", 0.25, -48.0, -48.0, -48.0, 0.0},
      {"C#5", 1.0, 2.5, 1.75, 3.25, 1.0},
  };
  const auto lines = summary.Lines();
  ASSERT_EQ(lines.size(), std::size(expected));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(lines[i].note, e.note);
    EXPECT_DOUBLE_EQ(lines[i].seconds, e.seconds) << e.note;
    EXPECT_NEAR(lines[i].median, e.median, 1e-9) << e.note;
    EXPECT_NEAR(lines[i].lowerQuartile, e.lower, 1e-9) << e.note;
    EXPECT_NEAR(lines[i].upperQuartile, e.upper, 1e-9) << e.note;
    EXPECT_DOUBLE_EQ(lines[i].inTune, e.inTune) << e.note;
  }
}

}  // namespace
