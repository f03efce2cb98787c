#pragma once
// The scripted source behind UseTestSource.
#include <memory>

#include "capture_backend.h"
#include "host/wavein.h"
#include "platform/wavein.h"

namespace platform::wavein {

class InputDevice;

// True while a test holds an installed test source.
bool TestSourceInstalled();
// False when no test source is installed. Otherwise binds it to `device` and sets
// `result`: MMSYSERR_NOERROR with the backend in `out`, or the refusal.
bool OpenTestSource(InputDevice& device, std::unique_ptr<CaptureBackend>& out, MMRESULT& result);

// What the installed test source makes of a waveInAddBuffer or waveInStart on `device`:
// the refusal the test asked for, or MMSYSERR_NOERROR (always, for a device on another
// source).
enum class ScriptedCall { Add, Start };
MMRESULT TestSourceRefusal(const InputDevice& device, ScriptedCall call);

}  // namespace platform::wavein
