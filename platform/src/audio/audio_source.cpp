#include "host/audio_source.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace platform {

std::uint8_t QuantiseSample(double x) {
  const double v = 128.0 + 128.0 * x;
  if (std::isnan(v)) return 128;
  if (v <= 0.0) return 0;
  if (v >= 255.0) return 255;
  return static_cast<std::uint8_t>(std::floor(v + 0.5));
}

namespace {

constexpr std::string_view kTonePrefix = "tone:";
constexpr std::string_view kFilePrefix = "file:";

// Parses the HZ of "tone:HZ": the whole text must be one finite number in range. from_chars
// is used rather than strtod so the locale cannot change what a decimal point is.
bool ParseToneHz(std::string_view text, double& hz) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, hz);
  return ec == std::errc() && ptr == end && std::isfinite(hz) && hz >= 1.0 && hz < 4000.0;
}

}  // namespace

std::unique_ptr<AudioSource> OpenAudioSource(const std::string& name, std::string& error) {
  const std::string_view view(name);
  if (view.empty()) {
    error = "no audio source given (expected demo, tone:HZ, file:PATH or a path)";
    return nullptr;
  }
  if (view == "demo") return MakeDemoSource();
  if (view.starts_with(kTonePrefix)) {
    double hz = 0.0;
    if (!ParseToneHz(view.substr(kTonePrefix.size()), hz)) {
      error = name + ": not a frequency in hertz (1 to 3999)";
      return nullptr;
    }
    return MakeToneSource(hz);
  }
  if (view.starts_with(kFilePrefix)) {
    if (view.size() == kFilePrefix.size()) {
      error = name + ": no path given after file:";
      return nullptr;
    }
    return OpenFileSource(name.substr(kFilePrefix.size()), error);
  }
  return OpenFileSource(name, error);
}

}  // namespace platform
