#pragma once
// What follows the per-quarter-second lines: the intonation chart (--plot FILE) and, in text
// mode, the summary. Fed one record at a time as the lines are printed.
#include <cstdio>
#include <memory>
#include <string>

#include "intonation_chart.h"
#include "intonation_summary.h"
#include "shown_reading.h"

class IntonationReport {
 public:
  // `plot` names the chart's file (empty: no chart); `summary` asks for the summary.
  bool Open(const std::string& plot, bool summary, std::string& error);
  void Add(const ShownReading& reading);
  // Prints the summary to `out` and writes the chart, titled with the input's name (a
  // file's own name, without its folder).
  bool Finish(const std::string& input, std::FILE* out, std::string& error);

 private:
  std::unique_ptr<IntonationChart> chart;
  std::unique_ptr<IntonationSummary> summary;
};
