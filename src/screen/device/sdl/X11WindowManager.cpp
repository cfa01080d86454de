#include "screen/device/sdl/X11WindowManager.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZINS_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>

#include <optional>
#include <vector>
#endif

namespace zins {
namespace {

// A frame wider than a screen is no frame: keeps the sums of sizes in range.
constexpr int kWidestFrame = 4096;

// What SDL knows of the window's borders; nullopt where it knows nothing or
// something no frame can be.
std::optional<FrameExtents> sdlBorders(SDL_Window* window) {
    FrameExtents frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
        return std::nullopt;
    }
    for (const int width : {frame.left, frame.right, frame.top, frame.bottom}) {
        if (width < 0 || width > kWidestFrame) return std::nullopt;
    }
    return frame;
}

// Where SDL places the window itself: the inside at the frame's place plus
// the frame's left and top.
void placeThroughSdl(SDL_Window* window, int x, int y, int width, int height, const FrameExtents& frame) {
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, x + frame.left, y + frame.top);
}

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZINS_HAVE_X11)
namespace {

// A window named by a stale _NET_SUPPORTING_WM_CHECK may be gone: its
// BadWindow must not reach SDL's error handler (or Xlib's, which exits).
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The 32-bit items of a property (XA_WINDOW or XA_ATOM); nullopt when the
// window or the property is missing or of another type.
std::optional<std::vector<unsigned long>> property(Display* display, Window window, Atom name, Atom type) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType,
                                          &actualFormat, &count, &bytesAfter, &data);
    std::optional<std::vector<unsigned long>> items;
    if (status == Success && actualType == type && actualFormat == 32) {
        // Xlib hands format-32 items out as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.emplace(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return items;
}

bool fullScreenSupported(Display* display, Window root) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto named = property(display, root, check, XA_WINDOW);
    if (!named || named->size() != 1) return false;
    const auto echoed = property(display, static_cast<Window>(named->front()), check, XA_WINDOW);
    if (!echoed || *echoed != *named) return false;
    const auto supported = property(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    if (!supported) return false;
    for (const unsigned long atom : *supported) {
        if (atom == fullScreen) return true;
    }
    return false;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom as CARDINALs.
std::optional<FrameExtents> frameExtentsProperty(Display* display, Window window) {
    const auto items = property(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL);
    if (!items || items->size() != 4) return std::nullopt;
    for (const unsigned long width : *items) {
        if (width > static_cast<unsigned long>(kWidestFrame)) return std::nullopt;
    }
    return FrameExtents{static_cast<int>((*items)[0]), static_cast<int>((*items)[1]),
                        static_cast<int>((*items)[2]), static_cast<int>((*items)[3])};
}

}  // namespace

std::optional<FrameExtents> windowManagerFrame(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        XSync(display, False);  // the window manager's answer to the map, if any, is in
        return frameExtentsProperty(display, info.info.x11.window);
    }
    return sdlBorders(window);
}

void placeFrame(SDL_Window* window, int x, int y, int width, int height, const FrameExtents& frame) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        placeThroughSdl(window, x, y, width, height, frame);
        return;
    }
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XFlush(info.info.x11.display);
}

bool windowManagerShowsFullScreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return true;
    XSync(display, False);
    const auto oldHandler = XSetErrorHandler(ignoreXError);
    const bool supported = fullScreenSupported(display, attributes.root);
    XSync(display, False);  // errors of the requests above reach ignoreXError
    XSetErrorHandler(oldHandler);
    return supported;
}

bool waitForX11Events(SDL_Window* window, int timeoutMs) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, timeoutMs);  // woken early by a signal: the caller waits again
    return true;
}

bool wantX11Messages() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

std::optional<bool> numLockOfKeyPress(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& event = message.msg.x11.event;
    if (event.type != KeyPress) return std::nullopt;
    // Read anew for each key: a key press is rare, and a keyboard mapping
    // changed meanwhile is taken at once.
    Display* display = event.xkey.display;
    const KeyCode numLockKey = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map == nullptr) return std::nullopt;
    unsigned int numLockMask = 0;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode key = map->modifiermap[modifier * map->max_keypermod + i];
            if (key != 0 && key == numLockKey) numLockMask |= 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    if (numLockMask == 0) return std::nullopt;  // no NumLock on this keyboard
    return (event.xkey.state & numLockMask) != 0;
}

#else

std::optional<FrameExtents> windowManagerFrame(SDL_Window* window) {
    return sdlBorders(window);
}

void placeFrame(SDL_Window* window, int x, int y, int width, int height, const FrameExtents& frame) {
    placeThroughSdl(window, x, y, width, height, frame);
}

bool windowManagerShowsFullScreen(SDL_Window*) { return true; }
bool waitForX11Events(SDL_Window*, int) { return false; }
bool wantX11Messages() { return false; }
std::optional<bool> numLockOfKeyPress(const SDL_SysWMmsg&) { return std::nullopt; }

#endif

}  // namespace zins
