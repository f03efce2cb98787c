#pragma once
// Recording from a real capture device through SDL2's audio capture.
#include <memory>
#include <string>
#include <vector>

#include "capture_backend.h"
#include "platform/wavein.h"

namespace platform::wavein {

// Opens the device called `name` (null: the desktop's default input) and records from it
// into `sink` at 8000 Hz, unsigned 8-bit, mono. Returns MMSYSERR_NOERROR and the backend, or
// an error code promptly when there is no sound system or no such device.
MMRESULT OpenSdlCapture(const char* name, SampleSink& sink, std::unique_ptr<CaptureBackend>& out);

// Capture devices SDL knows of; empty when there is no sound system.
std::vector<std::string> SdlCaptureDevices();

}  // namespace platform::wavein
