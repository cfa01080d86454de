// X11WindowManager: what the SDL window needs of X11 beyond SDL: the frame
// a window manager puts around the window, whether a window manager on the
// window's X display can show it full screen, a wait
// for events that needs no wake-up messages, and the NumLock state an X key
// event carries.
//
// SDL asks for full screen on X11 through the window manager (EWMH's
// _NET_WM_STATE_FULLSCREEN) and then takes the window as full screen whether
// or not anyone did it: without a window manager the window stays as it was
// while SDL draws for the size of the screen. This asks the X server first.
// DEPENDENCIES  Xlib (Debian: libx11-dev, which libsdl2-dev brings).
#pragma once

#include <SDL.h>

#include <optional>

struct SDL_SysWMmsg;

namespace zins {

// The widths of a window manager's frame (title bar, borders) around the
// window's inside, in pixels.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// The frame the window manager has put around the mapped window: EWMH's
// _NET_FRAME_EXTENTS on X11, else what SDL knows of the borders; nullopt
// while nobody says (no window manager, or not yet managed).
std::optional<FrameExtents> windowManagerFrame(SDL_Window* window);

// Gives the window's inside this size and moves it so that its frame's top
// left lies at (x, y) of the desktop. On X11 a request of the window itself
// asks exactly that of the window manager (north-west gravity; SDL would
// take the frame off the place only once it has read the frame from its
// events), and SDL learns the new size from the answer. Elsewhere SDL
// resizes and places the window's inside, beside the frame given.
void placeFrame(SDL_Window* window, int x, int y, int width, int height, const FrameExtents& frame);

// True unless the window is on X11 and no window manager runs there that
// supports _NET_WM_STATE_FULLSCREEN (its _NET_SUPPORTING_WM_CHECK window
// exists and names itself, and its _NET_SUPPORTED lists the state). Elsewhere
// (Wayland, other systems) SDL's full screen is the system's own: true.
bool windowManagerShowsFullScreen(SDL_Window* window);

// Waits up to timeoutMs until the window's X connection has events to read
// (at once when Xlib holds some already); false, without waiting, when the
// window is not on X11. The device waits so instead of in
// SDL_WaitEventTimeout: SDL wakes that wait by a message to the window over
// a second X connection, also for the close request, and a loaded X server
// may take that message only after the window is destroyed; its BadWindow
// error then ended the program with status 1 as SDL closed the connection.
bool waitForX11Events(SDL_Window* window, int timeoutMs);

// SDL's window-system messages (SDL_SYSWMEVENT) are wanted on X11, for
// numLockOfKeyPress; false elsewhere.
bool wantX11Messages();

// Whether NumLock was on for an X KeyPress, from the modifier state the
// event carries (the modifier NumLock is mapped to, read from the server);
// nullopt for any other message. SDL hands the message on before the
// key-down it makes of the same event.
std::optional<bool> numLockOfKeyPress(const SDL_SysWMmsg& message);

}  // namespace zins
