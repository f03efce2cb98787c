#pragma once
// Desktop keys as the handheld's virtual keys.
#include <SDL.h>

namespace platform::host {

// The virtual key for a desktop key, or 0 for one the program has no use for. F1 gives
// VK_F1, which the presenter turns into a help request.
int VirtualKeyForSdl(SDL_Keycode key);

}  // namespace platform::host
