#include "source_choice.h"

#include <cstdlib>
#include <string_view>

#include "complaint.h"
#include "host/audio_source.h"
#include "host/wavein.h"
#include "input_device.h"
#include "paced_source.h"
#include "sdl_capture.h"
#include "test_source.h"

namespace platform::wavein {
namespace {

constexpr std::string_view kDevicePrefix = "device:";

std::string ChosenName() {
  const char* value = std::getenv(kAudioVariable);
  return value != nullptr ? std::string(value) : std::string();
}

bool IsSynthesisedOrFile(std::string_view name) {
  return name == "demo" || name.starts_with("tone:") || name.starts_with("file:");
}

}  // namespace

bool NoInputChosen() { return !TestSourceInstalled() && ChosenName() == "none"; }

MMRESULT OpenChosenSource(InputDevice& device, std::unique_ptr<CaptureBackend>& out) {
  MMRESULT result = MMSYSERR_NOERROR;
  if (OpenTestSource(device, out, result)) return result;

  const std::string name = ChosenName();
  if (name.empty() || name == "default") return OpenSdlCapture(nullptr, device, out);
  if (name == "none") return MMSYSERR_NODRIVER;
  if (std::string_view(name).starts_with(kDevicePrefix)) {
    const std::string deviceName = name.substr(kDevicePrefix.size());
    if (deviceName.empty()) {
      Complain(std::string(kAudioVariable) + "=" + name + ": no device name given");
      return MMSYSERR_BADDEVICEID;
    }
    return OpenSdlCapture(deviceName.c_str(), device, out);
  }
  if (!IsSynthesisedOrFile(name)) {
    Complain(std::string(kAudioVariable) + "=" + name +
             ": expected default, device:NAME, file:PATH, demo, tone:HZ or none");
    return MMSYSERR_NODRIVER;
  }
  std::string error;
  std::unique_ptr<AudioSource> source = OpenAudioSource(name, error);
  if (!source) {
    Complain(error);
    return MMSYSERR_NODRIVER;
  }
  std::unique_ptr<PacedSource> paced = PacedSource::Create(std::move(source), device);
  if (!paced) return MMSYSERR_NOMEM;
  out = std::move(paced);
  return MMSYSERR_NOERROR;
}

}  // namespace platform::wavein
