// SdlEvents: SDL events as the window would deliver them, for tests that feed
// the SDL key translation or push events into the real SDL device's queue.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace zins::testing {

inline SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE,
                          Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    return event;
}

inline SDL_Event keyDown(SDL_Keycode sym, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
    return keyEvent(SDL_KEYDOWN, sym, scancode, modifiers);
}

inline SDL_Event keyUp(SDL_Keycode sym, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
    return keyEvent(SDL_KEYUP, sym, scancode, modifiers);
}

// The text a key typed, UTF-8 (cut to what the event holds).
inline SDL_Event textInput(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

inline SDL_Event quitEvent() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

inline SDL_Event windowCloseEvent() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return event;
}

// The left mouse button at a point of the window, pressed (the clicks-th
// time in a row) or released.
inline SDL_Event leftButton(Uint32 type, int x, int y, Uint8 clicks = 1) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The pointer moved to a point of the window, the left button held.
inline SDL_Event leftDrag(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

inline void pushEvent(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

inline void pushReturn() { pushEvent(keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN)); }

}  // namespace zins::testing
