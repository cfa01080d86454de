// X11WindowManager: what the SDL window needs of X11 beyond SDL: whether a
// window manager on the window's X display can show it full screen, and an
// end that survives SDL's last wake-up message.
//
// SDL asks for full screen on X11 through the window manager (EWMH's
// _NET_WM_STATE_FULLSCREEN) and then takes the window as full screen whether
// or not anyone did it: without a window manager the window stays as it was
// while SDL draws for the size of the screen. This asks the X server first.
// DEPENDENCIES  Xlib (Debian: libx11-dev, which libsdl2-dev brings).
#pragma once

#include <SDL.h>

namespace zins {

// True unless the window is on X11 and no window manager runs there that
// supports _NET_WM_STATE_FULLSCREEN (its _NET_SUPPORTING_WM_CHECK window
// exists and names itself, and its _NET_SUPPORTED lists the state). Elsewhere
// (Wayland, other systems) SDL's full screen is the system's own: true.
bool windowManagerShowsFullScreen(SDL_Window* window);

// Called before the window is destroyed at the end: from then on a BadWindow
// error is ignored. SDL wakes its event wait with a message to the window
// over a second X connection; one sent just before the end (the close
// request itself sends one) can reach the X server after the window is gone,
// and its error would end the program with status 1 through Xlib's default
// handler. Other errors go on to the handler before. No-op off X11.
void tolerateErrorsOfTheGoneWindow();

}  // namespace zins
