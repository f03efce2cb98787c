#include "intonation_report.h"

#include <filesystem>

#include "display/note_arithmetic.h"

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

void IntonationReport::Add(double time, const BufferResult& r) {
  ShownReading reading;
  reading.time = time;
  reading.showing = !r.hasReading     ? Showing::kNoPeak
                    : !r.aboveTrigger ? Showing::kBelowTrigger
                    : !r.inBand       ? Showing::kOutOfBand
                    : r.tracked <= 0  ? Showing::kSettling
                                      : Showing::kShown;
  if (reading.Shown()) {
    const NoteReading n = ReadNote(r.tracked);
    reading.hz = r.tracked;
    reading.note = n.note;
    reading.name = NoteName(n.note);
    reading.cents = n.deviation * 100.0;
  }
  Add(reading);
}

bool IntonationReport::Finish(const std::string& input, std::FILE* out, std::string& error) {
  if (summary) summary->Write(out);
  if (!chart) return true;
  const std::string name = std::filesystem::path(input).filename().string();
  return chart->Finish(name.empty() ? input : name, error);
}
