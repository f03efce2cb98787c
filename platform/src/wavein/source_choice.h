#pragma once
// Which input a new device records from: the test source when a test has installed one,
// otherwise what TONEWISE_AUDIO says at the moment of the open.
#include <memory>

#include "capture_backend.h"
#include "platform/wavein.h"

namespace platform::wavein {

class InputDevice;

MMRESULT OpenChosenSource(InputDevice& device, std::unique_ptr<CaptureBackend>& out);

// True when the variable asks for no input at all.
bool NoInputChosen();

}  // namespace platform::wavein
