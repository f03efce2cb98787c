/*
 * Passes each reading to whichever of the chart and the summary Open created, a null pointer
 * meaning that output was not asked for.
 */
#include "intonation_report.h"

#include <filesystem>

bool IntonationReport::Open(const std::string& plot, bool summarise, std::string& error) {
  if (!plot.empty()) {
    chart = std::make_unique<IntonationChart>();
    if (!chart->Open(plot, error)) return false;
  }
  if (summarise) summary = std::make_unique<IntonationSummary>();
  return true;
}

void IntonationReport::Add(const ShownReading& reading) {
  if (chart) chart->Add(reading);
  if (summary) summary->Add(reading);
}

bool IntonationReport::Finish(const std::string& input, std::FILE* out, std::string& error) {
  if (summary) summary->Write(out);
  if (!chart) return true;
  const std::string name = std::filesystem::path(input).filename().string();
  // An input ending in a slash has no file name part, so the whole input becomes the title.
  return chart->Finish(name.empty() ? input : name, error);
}
