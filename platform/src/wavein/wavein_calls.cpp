// The wave-input calls: each finds the device behind the handle and hands the work to it.
#include <memory>

#include "host/handle_table.h"
#include "host/wavein.h"
#include "input_device.h"
#include "sdl_capture.h"
#include "source_choice.h"
#include "test_source.h"

namespace platform::wavein {
namespace {

// Never destroyed: a device the program leaves open at exit keeps its delivery thread and
// sound device, and tearing those down among the static destructors would gain nothing.
HandleTable<InputDevice>& Devices() {
  static auto* devices = new HandleTable<InputDevice>();
  return *devices;
}

// The caller gets a share of the device, so it outlives the call even if another thread closes the
// handle meanwhile.
std::shared_ptr<InputDevice> Find(HWAVEIN hwi) {
  if (hwi == nullptr) return nullptr;
  return Devices().Find(hwi);
}

// The one format there is: PCM, 8000 Hz, 8 bits, mono, with the derived fields consistent.
bool IsOurFormat(const WAVEFORMATEX& f) {
  // The derived fields follow from the others: 1 channel of 8 bits makes a block of 1 byte, and
  // 8000 blocks a second make 8000 bytes.
  return f.wFormatTag == WAVE_FORMAT_PCM && f.nChannels == 1 && f.nSamplesPerSec == 8000 &&
         f.wBitsPerSample == 8 && f.nBlockAlign == 1 && f.nAvgBytesPerSec == 8000;
}

// The handheld's header is 32 bytes; the program may pass that or our own size.
constexpr UINT kHandheldHeaderSize = 32;
// The size is only checked, not passed on: the device works with the host's WAVEHDR layout
// whichever size came in.
bool IsHeaderSize(UINT size) { return size == kHandheldHeaderSize || size == sizeof(WAVEHDR); }

}  // namespace

std::vector<std::string> ListCaptureDevices() { return SdlCaptureDevices(); }

}  // namespace platform::wavein

using platform::wavein::InputDevice;

// The variable is read on each call. A chosen source that cannot be opened still counts as 1; that
// shows only when waveInOpen fails.
UINT waveInGetNumDevs() { return platform::wavein::NoInputChosen() ? 0 : 1; }

MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen) {
  if (phwi == nullptr || pwfx == nullptr) return MMSYSERR_INVALPARAM;
  *phwi = nullptr;
  // Compared whole, not bit by bit, so a callback type combined with a further flag, such as
  // WAVE_FORMAT_QUERY, is refused.
  if (fdwOpen != CALLBACK_FUNCTION && fdwOpen != CALLBACK_NULL) return MMSYSERR_INVALFLAG;
  // The mapper and device 0 both mean the single input there is.
  if (uDeviceID != WAVE_MAPPER && uDeviceID != 0) return MMSYSERR_BADDEVICEID;
  if (!platform::wavein::IsOurFormat(*pwfx)) return WAVERR_BADFORMAT;

  const WAVEINPROC callback =
      fdwOpen == CALLBACK_FUNCTION ? reinterpret_cast<WAVEINPROC>(dwCallback) : nullptr;
  auto device = std::make_shared<InputDevice>(callback, dwInstance);
  if (!device->Launch()) return MMSYSERR_NOMEM;
  std::unique_ptr<platform::wavein::CaptureBackend> backend;
  const MMRESULT opened = platform::wavein::OpenChosenSource(*device, backend);
  if (opened != MMSYSERR_NOERROR) {
    // Launch has already succeeded here, so the device is abandoned before its last reference
    // goes. The source's own error reaches the program unchanged.
    device->Abandon();
    return opened;
  }
  // The order matters: Opened needs the handle, which exists only once the table holds the device,
  // and by then the backend is attached, so a call made with that handle finds a complete device.
  device->Attach(std::move(backend));
  const HWAVEIN handle = platform::wavein::Devices().Add<HWAVEIN>(device);
  device->Opened(handle);
  *phwi = handle;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  auto device = platform::wavein::Find(hwi);
  // The handle is judged before the size, so a call with both wrong reports the handle.
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!platform::wavein::IsHeaderSize(cbwh)) return MMSYSERR_INVALPARAM;
  return device->Prepare(pwh);
}

MMRESULT waveInUnprepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  auto device = platform::wavein::Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!platform::wavein::IsHeaderSize(cbwh)) return MMSYSERR_INVALPARAM;
  return device->Unprepare(pwh);
}

MMRESULT waveInAddBuffer(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
  auto device = platform::wavein::Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!platform::wavein::IsHeaderSize(cbwh)) return MMSYSERR_INVALPARAM;
  // Asked before the device sees the buffer, so a refused one is not queued. A header that the
  // device itself then rejects has still used up one of the adds the test allowed.
  const MMRESULT refused =
      platform::wavein::TestSourceRefusal(*device, platform::wavein::ScriptedCall::Add);
  if (refused != MMSYSERR_NOERROR) return refused;
  return device->Add(pwh);
}

MMRESULT waveInStart(HWAVEIN hwi) {
  auto device = platform::wavein::Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  const MMRESULT refused =
      platform::wavein::TestSourceRefusal(*device, platform::wavein::ScriptedCall::Start);
  // A scripted refusal leaves the device as it was, not started by this call.
  return refused != MMSYSERR_NOERROR ? refused : device->Start();
}

MMRESULT waveInStop(HWAVEIN hwi) {
  auto device = platform::wavein::Find(hwi);
  return device ? device->Stop() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInReset(HWAVEIN hwi) {
  auto device = platform::wavein::Find(hwi);
  return device ? device->Reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInClose(HWAVEIN hwi) {
  auto device = platform::wavein::Find(hwi);
  if (!device) return MMSYSERR_INVALHANDLE;
  const MMRESULT result = device->Close();
  // The handle goes only after a successful close. If Close fails it stays valid, so the program
  // can call waveInReset and try again.
  if (result == MMSYSERR_NOERROR) platform::wavein::Devices().Remove(hwi);
  return result;
}
