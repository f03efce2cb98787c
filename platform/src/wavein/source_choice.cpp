#include "source_choice.h"

#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>

#include "complaint.h"
#include "host/audio_source.h"
#include "host/wavein.h"
#include "input_device.h"
#include "paced_source.h"
#include "sdl_capture.h"
#include "steady_input.h"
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

// Desktop sources this process has recorded from ("" for the default one). One that fails
// to open after that is taken to be away for a while (a sound server restarting), not
// missing: the open succeeds on silence and the sound comes once the source is back. A
// source never heard fails as it always did, so a machine with no sound at all still says
// so.
class HeardSources {
 public:
  void Note(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    heard.insert(name);
  }
  bool Heard(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex);
    return heard.count(name) != 0;
  }

 private:
  mutable std::mutex mutex;
  std::set<std::string> heard;
};

HeardSources& Heard() {
  static auto* sources = new HeardSources();
  return *sources;
}

MMRESULT OpenDesktopInput(const std::string& deviceName, InputDevice& device,
                          std::unique_ptr<CaptureBackend>& out) {
  auto connect = [deviceName](SampleSink& sink, std::unique_ptr<CaptureBackend>& connection) {
    const MMRESULT result =
        OpenSdlCapture(deviceName.empty() ? nullptr : deviceName.c_str(), sink, connection);
    if (result == MMSYSERR_NOERROR) Heard().Note(deviceName);
    return result;
  };
  return SteadyInput::Open(connect, device, Heard().Heard(deviceName), out);
}

}  // namespace

bool NoInputChosen() { return !TestSourceInstalled() && ChosenName() == "none"; }

MMRESULT OpenChosenSource(InputDevice& device, std::unique_ptr<CaptureBackend>& out) {
  MMRESULT result = MMSYSERR_NOERROR;
  if (OpenTestSource(device, out, result)) return result;

  const std::string name = ChosenName();
  if (name.empty() || name == "default") return OpenDesktopInput("", device, out);
  if (name == "none") return MMSYSERR_NODRIVER;
  if (std::string_view(name).starts_with(kDevicePrefix)) {
    const std::string deviceName = name.substr(kDevicePrefix.size());
    if (deviceName.empty()) {
      Complain(std::string(kAudioVariable) + "=" + name + ": no device name given");
      return MMSYSERR_BADDEVICEID;
    }
    return OpenDesktopInput(deviceName, device, out);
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
