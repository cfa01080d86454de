// WindowIcon: the program's icon on its window (what a window manager shows in
// a title bar or task bar; on X11 SDL stores it as _NET_WM_ICON).
//
// The pixels are the packaged SVG icon drawn at 64 x 64, built into the
// program as data/icon/zins-icon-64.pam (made by tools/icon/make_icon.sh): a
// Netpbm PAM, a short text header and then R G B A bytes row by row, so no
// image library is needed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zins {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // row by row, straight (not premultiplied) alpha
};

// A PAM of tuple type RGB_ALPHA (depth 4, maxval 255) as make_icon.sh writes
// it; nullopt for anything else, a truncated file included.
std::optional<IconImage> readPamIcon(std::string_view bytes);

// Puts the built-in icon on the window; without it (it cannot be read) the
// window keeps the desktop's default icon.
void setWindowIcon(SDL_Window* window);

}  // namespace zins
