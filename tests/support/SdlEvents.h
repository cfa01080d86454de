// SdlEvents: key events pushed into SDL's queue, as the window would deliver
// them, for tests that drive the real SDL device.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace zins::testing {

inline void pushReturn() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

}  // namespace zins::testing
