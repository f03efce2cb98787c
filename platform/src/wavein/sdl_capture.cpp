#include "sdl_capture.h"

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "complaint.h"
#include "host/audio_source.h"
#include "host/clock.h"

namespace platform::wavein {
namespace {

// Samples per SDL callback: 32 ms at 8000 Hz, small enough that buffers fill evenly.
constexpr Uint16 kChunkSamples = 256;
// How long closing a device may take before we stop waiting for it.
constexpr clock::Millis kCloseLimitMs = 2000;

// SDL keeps data for each thread that calls it (an error message, for one: a failed open
// leaves one behind) and frees it by itself only for threads it started. Ours are not,
// and a watcher that tries again and again while the sound server is away is started
// anew with every open, so each of them frees its own as it ends.
struct SdlThreadData {
  ~SdlThreadData() { SDL_TLSCleanup(); }
};
void FreeSdlDataAtThreadEnd() {
  thread_local SdlThreadData data;
  (void)data;
}

// SDL's audio subsystem, started once for the whole process. A failed start is tried
// again on the next open: the sound server may have come up in the meantime.
bool EnsureSdlAudio() {
  FreeSdlDataAtThreadEnd();
  static std::mutex mutex;
  static bool ready = false;
  std::lock_guard<std::mutex> lock(mutex);
  if (ready) return true;
  // The program handles its own signals; SDL must not turn them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Complain(std::string("no sound system: ") + SDL_GetError());
    return false;
  }
  ready = true;
  return true;
}

// What SDL's audio thread calls. It lives apart from the backend because a device that
// will not close keeps calling it after the backend has gone: detached, it drops the data.
struct Relay {
  std::mutex mutex;
  SampleSink* sink = nullptr;
  SDL_AudioStream* convert = nullptr;  // set when the device gave us another format
  std::vector<std::uint8_t> scratch = std::vector<std::uint8_t>(4096);

  explicit Relay(SampleSink& target) : sink(&target) {}
  ~Relay() {
    if (convert != nullptr) SDL_FreeAudioStream(convert);
  }

  void Detach() {
    std::lock_guard<std::mutex> lock(mutex);
    sink = nullptr;
  }

  static void SDLCALL Callback(void* userdata, Uint8* data, int length) {
    static_cast<Relay*>(userdata)->Take(data, length);
  }

  void Take(const Uint8* data, int length) {
    std::lock_guard<std::mutex> lock(mutex);
    if (sink == nullptr || length <= 0) return;
    if (convert == nullptr) {
      sink->Write(data, static_cast<std::size_t>(length));
      return;
    }
    if (SDL_AudioStreamPut(convert, data, length) != 0) return;
    for (;;) {
      const int got = SDL_AudioStreamGet(convert, scratch.data(), static_cast<int>(scratch.size()));
      if (got <= 0) break;
      sink->Write(scratch.data(), static_cast<std::size_t>(got));
    }
  }
};

// Closing an SDL capture device waits for its audio thread, and that thread can hang for
// good inside a driver that delivers no data (a pipe source nobody writes to is known to
// do this). The close therefore runs on a helper thread of its own; if it has not
// finished within the limit we carry on and leave the device and its relay behind, which
// costs a little memory but never hangs the program's capture thread.
void CloseInBackground(SDL_AudioDeviceID device, Relay* relay) {
  struct Closing {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  };
  auto closing = std::make_shared<Closing>();
  try {
    // A thread of the program's while it closes: the program is not idle until it has.
    std::thread([device, relay, closing,
                 member = activity::Membership::EnlistIfMember()]() mutable {
      member.Adopt();
      FreeSdlDataAtThreadEnd();
      SDL_CloseAudioDevice(device);
      delete relay;
      std::lock_guard<std::mutex> lock(closing->mutex);
      closing->finished = true;
      activity::Notify(closing->done);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: close here and take the risk of waiting.
    SDL_CloseAudioDevice(device);
    delete relay;
    return;
  }
  std::unique_lock<std::mutex> lock(closing->mutex);
  if (!clock::WaitUntil(closing->done, lock, clock::Now() + kCloseLimitMs,
                        [&closing] { return closing->finished; })) {
    Complain("the capture device did not close in time; left open");
  }
}

class SdlCapture final : public CaptureBackend {
 public:
  SdlCapture(SDL_AudioDeviceID device, Relay* relay) : device(device), relay(relay) {}
  ~SdlCapture() override {
    relay->Detach();
    CloseInBackground(device, relay);
  }

  // SDL marks a device it has lost (its server or hardware gone) as stopped, and never
  // brings that device back: recording again takes a new one.
  bool Gone() const override { return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED; }

 private:
  SDL_AudioDeviceID device;
  Relay* relay;  // owned; handed to the closing thread at the end
};

}  // namespace

MMRESULT OpenSdlCapture(const char* name, SampleSink& sink, std::unique_ptr<CaptureBackend>& out) {
  if (!EnsureSdlAudio()) return MMSYSERR_NODRIVER;

  auto relay = std::make_unique<Relay>(sink);
  SDL_AudioSpec want{};
  want.freq = kWaveRate;
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = kChunkSamples;
  want.callback = &Relay::Callback;
  want.userdata = relay.get();
  SDL_AudioSpec have{};

  // Exactly our format first (SDL converts for us); a driver that will not do that is
  // opened as it likes and converted here.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
  if (device == 0) {
    device = SDL_OpenAudioDevice(name, 1, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (device != 0 &&
        (have.freq != want.freq || have.format != want.format || have.channels != want.channels)) {
      relay->convert =
          SDL_NewAudioStream(have.format, have.channels, have.freq, AUDIO_U8, 1, kWaveRate);
      if (relay->convert == nullptr) {
        Complain(std::string("cannot convert the capture format: ") + SDL_GetError());
        SDL_CloseAudioDevice(device);
        return MMSYSERR_ERROR;
      }
    }
  }
  if (device == 0) {
    Complain(std::string("cannot open the capture device ") + (name ? name : "(default)") + ": " +
             SDL_GetError());
    return name != nullptr ? MMSYSERR_BADDEVICEID : MMSYSERR_NODRIVER;
  }
  // The device records from the open on and the queue takes samples only while recording,
  // so the first buffer after waveInStart is not held up by the sound server warming up.
  SDL_PauseAudioDevice(device, 0);
  out = std::make_unique<SdlCapture>(device, relay.release());
  return MMSYSERR_NOERROR;
}

std::vector<std::string> SdlCaptureDevices() {
  std::vector<std::string> names;
  if (!EnsureSdlAudio()) return names;
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 1);
    if (name != nullptr) names.emplace_back(name);
  }
  return names;
}

}  // namespace platform::wavein
