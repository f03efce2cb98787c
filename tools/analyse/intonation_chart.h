#pragma once
// The intonation chart: how far from its note each shown quarter second was, over time, as a
// PNG or SVG picture drawn with cairo.
//
// Memory stays the same for any length of recording: the chart keeps a fixed number of
// columns. Up to kColumns quarter seconds each column is one quarter second, drawn as a
// point of its own. When a recording runs longer, neighbouring columns are merged in pairs
// and each then covers twice as long, so a long recording ends up with between kColumns / 2
// and kColumns columns. Each column keeps a histogram of its cents by whole cents, and a
// long recording is drawn from them as a density: for each pixel column, how its readings
// spread over the cents, coloured as the points are. A column keeps its note while every
// reading in it had the same one; a name stands where a column's note differs from the last
// named one, and none over stretches where notes changed faster than a column.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shown_reading.h"

typedef struct _cairo cairo_t;

class IntonationChart {
 public:
  // The picture's layout, in pixels (the SVG's user units are the same).
  static constexpr int kWidth = 1200;
  static constexpr int kHeight = 560;
  static constexpr double kPlotLeft = 80;
  static constexpr double kPlotRight = 1170;
  static constexpr double kPlotTop = 84;
  static constexpr double kPlotBottom = 490;
  // The note names stand in this strip above the plot, each starting where its note begins.
  static constexpr double kNoteStripTop = 56;
  static constexpr double kNoteStripBottom = 80;
  static constexpr double kInTuneCents = 5.0;
  static constexpr std::size_t kColumns = 4096;

  IntonationChart();

  // Whether `path` names a chart this can write (it ends in .png or .svg, in any case).
  static bool Writable(const std::string& path);
  // Checks the name and that the file can be written, before any sound is analysed, so a
  // mistyped folder fails at once and not after an hour of audio.
  bool Open(const std::string& path, std::string& error);
  void Add(const ShownReading& reading);
  // Draws the chart with `title` above it. It is written beside the file under a temporary
  // name and renamed into place, so a failure leaves no half picture and keeps an earlier
  // chart of the same name.
  bool Finish(const std::string& title, std::string& error);

  std::size_t QuartersPerColumn() const { return quartersPerColumn; }
  std::size_t ColumnsInUse() const;

 private:
  static constexpr double kReadingSeconds = 0.25;  // each reading stands for a quarter second
  static constexpr int kBins = 101;                // whole cents, -50 .. +50
  static constexpr std::int32_t kNoNote = INT32_MIN;
  static constexpr std::int32_t kMixed = INT32_MIN + 1;  // more than one note met in the column
  struct Column {
    std::uint32_t count = 0;
    double sum = 0.0;
    std::int32_t note = kNoNote;
    std::uint16_t bins[kBins] = {};
  };

  void Merge();
  void DrawPoints(cairo_t* cr) const;
  void DrawDensity(cairo_t* cr) const;
  void Draw(cairo_t* cr, const std::string& title) const;
  double X(double seconds) const;

  std::vector<Column> columns;
  std::size_t quartersPerColumn = 1;
  std::uint64_t endQuarter = 0;  // one past the last quarter second fed
  std::string path;
  bool svg = false;
};
