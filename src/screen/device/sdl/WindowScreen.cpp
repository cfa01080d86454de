#include "screen/device/sdl/WindowScreen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace zins {
namespace {

constexpr std::size_t kFramePixelCount = std::size_t{kScreenWidth} * kScreenHeight;
constexpr Uint32 kOpaqueBlack = 0xFF000000u;

Uint32 argbOf(const Rgb& colour) {
    return kOpaqueBlack | (Uint32{colour.r} << 16) | (Uint32{colour.g} << 8) | Uint32{colour.b};
}

// Where the frame lies on a window of the given size in pixels: the largest
// whole scale that fits (at least 1), centred, as SDL's renderer places a
// logical size with integer scaling.
struct Placement {
    int scale = 1;
    int x = 0, y = 0;  // the frame's top left on the window, may be negative
};

Placement placementOn(int width, int height) {
    Placement place;
    place.scale = std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
    place.x = (width - kScreenWidth * place.scale) / 2;
    place.y = (height - kScreenHeight * place.scale) / 2;
    return place;
}

Rgb invertedColour(const Rgb& colour) {
    return Rgb{static_cast<std::uint8_t>(255 - colour.r), static_cast<std::uint8_t>(255 - colour.g),
               static_cast<std::uint8_t>(255 - colour.b)};
}

// The frame pixel columns [from, to) shown inverted on frame row y; from ==
// to when none are.
struct PixelRun {
    int from = 0, to = 0;
};

PixelRun invertedRun(const std::optional<CellSpan>& cells, int y) {
    if (!cells) return {};
    const int first = y / kGridCellHeight * kGridColumns;  // the row's first cell
    const int from = std::max(cells->first, first) - first;
    const int to = std::min(cells->last, first + kGridColumns - 1) - first + 1;
    if (from >= to) return {};
    return PixelRun{from * kGridCellWidth, to * kGridCellWidth};
}

// The frame rows of the cells in which two selections differ.
std::optional<FrameRect> rowsBetween(const std::optional<CellSpan>& a, const std::optional<CellSpan>& b) {
    if (a == b) return std::nullopt;
    int first = 0;
    int last = 0;
    if (!a || !b) {
        const CellSpan& only = a ? *a : *b;
        first = only.first;
        last = only.last;
    } else {
        // The cells between the two starts and between the two ends.
        first = a->first != b->first ? std::min(a->first, b->first) : std::min(a->last, b->last) + 1;
        last = a->last != b->last ? std::max(a->last, b->last) : std::max(a->first, b->first) - 1;
    }
    const int top = first / kGridColumns * kGridCellHeight;
    const int bottom = (last / kGridColumns + 1) * kGridCellHeight;
    return FrameRect{0, top, kScreenWidth, bottom - top};
}

// The surface way needs four bytes a pixel (X11 at depths 24 and 32);
// anything else goes the renderer's way.
bool surfaceFits(const SDL_Surface* surface) {
    return surface != nullptr && surface->format->BytesPerPixel == 4;
}

Uint32* surfaceRow(SDL_Surface* surface, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t{surface->pitch} * y);
}

// Draws the frame pixels of rect, scaled, onto the surface (clipped to it)
// and returns the window rectangle they cover (empty when none).
SDL_Rect drawOnSurface(WindowScreen& screen, SDL_Surface* surface, const FrameRect& rect) {
    const Placement place = placementOn(surface->w, surface->h);
    const int scale = place.scale;
    const int left = std::max(place.x + rect.x * scale, 0);
    const int top = std::max(place.y + rect.y * scale, 0);
    const int right = std::min(place.x + (rect.x + rect.width) * scale, surface->w);
    const int bottom = std::min(place.y + (rect.y + rect.height) * scale, surface->h);
    if (left >= right || top >= bottom) return SDL_Rect{};
    std::array<Uint32, 16> colours{};
    std::array<Uint32, 16> inverted{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb& c = screen.palette[i];
        const Rgb o = invertedColour(c);
        colours[i] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
        inverted[i] = SDL_MapRGB(surface->format, o.r, o.g, o.b);
    }
    const auto width = static_cast<std::size_t>(right - left);
    std::vector<Uint32> row(width);
    for (int frameY = (top - place.y) / scale; frameY * scale + place.y < bottom; ++frameY) {
        // One window row of this frame row, then copied to the rows below it.
        const std::uint8_t* source = screen.framePixels.data() + std::size_t{kScreenWidth} * std::size_t(frameY);
        const PixelRun run = invertedRun(screen.invertedCells, frameY);
        for (std::size_t i = 0; i < width; ++i) {
            const int frameX = (left + static_cast<int>(i) - place.x) / scale;
            const bool invert = frameX >= run.from && frameX < run.to;
            row[i] = (invert ? inverted : colours)[source[frameX] & 15];
        }
        const int rowTop = std::max(place.y + frameY * scale, top);
        const int rowBottom = std::min(place.y + (frameY + 1) * scale, bottom);
        for (int y = rowTop; y < rowBottom; ++y) {
            std::memcpy(surfaceRow(surface, y) + left, row.data(), width * sizeof(Uint32));
        }
    }
    return SDL_Rect{left, top, right - left, bottom - top};
}

// The letterbox: the window outside the frame, black.
void fillLetterbox(SDL_Surface* surface) {
    const Placement place = placementOn(surface->w, surface->h);
    const int frameW = kScreenWidth * place.scale;
    const int frameH = kScreenHeight * place.scale;
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {
        {0, 0, surface->w, place.y},
        {0, place.y + frameH, surface->w, surface->h - place.y - frameH},
        {0, place.y, place.x, frameH},
        {place.x + frameW, place.y, surface->w - place.x - frameW, frameH},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }
}

void drawSurface(WindowScreen& screen) {
    SDL_Surface* surface = SDL_GetWindowSurface(screen.window);  // anew after a resize
    if (!surfaceFits(surface)) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const std::optional<FrameRect> rect =
        screen.wholeDue ? FrameRect{0, 0, kScreenWidth, kScreenHeight} : screen.changed;
    SDL_Rect drawn{};
    if (rect) {
        if (screen.wholeDue) fillLetterbox(surface);
        drawn = drawOnSurface(screen, surface, *rect);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (screen.wholeDue) SDL_UpdateWindowSurface(screen.window);
    else if (drawn.w > 0) SDL_UpdateWindowSurfaceRects(screen.window, &drawn, 1);
}

bool createTexture(WindowScreen& screen) {
    screen.texture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       kScreenWidth, kScreenHeight);
    return screen.texture != nullptr;
}

void uploadTexture(WindowScreen& screen, const FrameRect& rect) {
    void* target = nullptr;
    int pitch = 0;
    const SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
    if (screen.texture == nullptr || SDL_LockTexture(screen.texture, &area, &target, &pitch) != 0) return;
    std::array<Uint32, 16> colours{};
    std::array<Uint32, 16> inverted{};
    std::transform(screen.palette.begin(), screen.palette.end(), colours.begin(), argbOf);
    std::transform(screen.palette.begin(), screen.palette.end(), inverted.begin(),
                   [](const Rgb& colour) { return argbOf(invertedColour(colour)); });
    for (int y = 0; y < rect.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target) + std::ptrdiff_t{pitch} * y);
        const std::uint8_t* source =
            screen.framePixels.data() + std::size_t{kScreenWidth} * std::size_t(rect.y + y) + std::size_t(rect.x);
        const PixelRun run = invertedRun(screen.invertedCells, rect.y + y);
        for (int x = 0; x < rect.width; ++x) {
            const bool invert = rect.x + x >= run.from && rect.x + x < run.to;
            row[x] = (invert ? inverted : colours)[source[x] & 15];
        }
    }
    SDL_UnlockTexture(screen.texture);
}

void renderFrame(WindowScreen& screen) {
    SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);  // the letterbox
    SDL_RenderClear(screen.renderer);
    if (screen.texture != nullptr) SDL_RenderCopy(screen.renderer, screen.texture, nullptr, nullptr);
}

void drawRenderer(WindowScreen& screen) {
    if (screen.wholeDue) uploadTexture(screen, FrameRect{0, 0, kScreenWidth, kScreenHeight});
    else if (screen.changed) uploadTexture(screen, *screen.changed);
    renderFrame(screen);
    SDL_RenderPresent(screen.renderer);
}

// Draws what is due, unless the window cannot be seen.
void draw(WindowScreen& screen) {
    if (!screen.shown || (!screen.wholeDue && !screen.changed)) return;
    if (screen.path == ScreenPath::Surface) drawSurface(screen);
    else drawRenderer(screen);
    screen.wholeDue = false;
    screen.changed.reset();
}

std::optional<FrameRect> unite(const std::optional<FrameRect>& a, const std::optional<FrameRect>& b) {
    if (!a) return b;
    if (!b) return a;
    const int left = std::min(a->x, b->x);
    const int top = std::min(a->y, b->y);
    const int right = std::max(a->x + a->width, b->x + b->width);
    const int bottom = std::max(a->y + a->height, b->y + b->height);
    return FrameRect{left, top, right - left, bottom - top};
}

}  // namespace

bool openWindowScreen(WindowScreen& screen, SDL_Window* window, std::string& problem) {
    screen.window = window;
    screen.framePixels.assign(kFramePixelCount, 0);
    screen.palette = {};  // all black until the first frame
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool pixelsAreWindowPixels = driver != nullptr && (SDL_strcmp(driver, "x11") == 0 ||
                                                             SDL_strcmp(driver, "dummy") == 0 ||
                                                             SDL_strcmp(driver, "offscreen") == 0);
    if (pixelsAreWindowPixels) {
        // SDL's own window framebuffer (on X11 shared memory), not a texture
        // of its renderer that it would make of the surface otherwise.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (surfaceFits(SDL_GetWindowSurface(window))) {
            // Nothing drawn yet: the first frame comes at once and is drawn
            // whole, so a large window is not filled twice.
            screen.path = ScreenPath::Surface;
            screen.wholeDue = true;
            return true;
        }
    }
    screen.path = ScreenPath::Renderer;
    screen.renderer = SDL_CreateRenderer(window, -1, 0);
    if (screen.renderer == nullptr) screen.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (screen.renderer == nullptr || !createTexture(screen)) {
        problem = std::string("zins: kein Bildschirm: ") + SDL_GetError();
        return false;
    }
    // Whole multiples of the frame, centred, the rest black: every frame pixel
    // becomes a square of equal screen pixels. Sizes are the renderer's output
    // in pixels, so HiDPI screens scale the same way.
    SDL_RenderSetLogicalSize(screen.renderer, kScreenWidth, kScreenHeight);
    SDL_RenderSetIntegerScale(screen.renderer, SDL_TRUE);
    screen.wholeDue = true;
    draw(screen);
    return true;
}

void showFrame(WindowScreen& screen, const Frame& frame) {
    if (frame.palette != screen.palette) {
        screen.palette = frame.palette;
        screen.wholeDue = true;
    } else if (!screen.wholeDue) {
        screen.changed = unite(screen.changed, changedRect(screen.framePixels.data(), frame.pixels));
    }
    std::memcpy(screen.framePixels.data(), frame.pixels, kFramePixelCount);
    draw(screen);
}

void drawWhole(WindowScreen& screen) {
    screen.wholeDue = true;
    draw(screen);
}

void invertCells(WindowScreen& screen, std::optional<CellSpan> cells) {
    const std::optional<FrameRect> rows = rowsBetween(screen.invertedCells, cells);
    screen.invertedCells = cells;
    if (!rows) return;
    if (!screen.wholeDue) screen.changed = unite(screen.changed, rows);
    draw(screen);
}

std::optional<ConsoleCell> cellAt(WindowScreen& screen, int x, int y, OffFrame offFrame) {
    int frameX = x;
    int frameY = y;
    if (screen.path == ScreenPath::Surface) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(screen.window, &width, &height);  // the surface's size: X11 has no HiDPI scaling
        const Placement place = placementOn(width, height);
        // Rounded down also left of and above the frame.
        const auto framePixel = [&](int point, int origin) {
            const int offset = point - origin;
            return offset >= 0 ? offset / place.scale : -((-offset + place.scale - 1) / place.scale);
        };
        frameX = framePixel(x, place.x);
        frameY = framePixel(y, place.y);
    }
    const bool onFrame = frameX >= 0 && frameX < kScreenWidth && frameY >= 0 && frameY < kScreenHeight;
    if (!onFrame && offFrame == OffFrame::Nothing) return std::nullopt;
    frameX = std::clamp(frameX, 0, kScreenWidth - 1);
    frameY = std::clamp(frameY, 0, kScreenHeight - 1);
    return ConsoleCell{frameY / kGridCellHeight + 1, frameX / kGridCellWidth + 1};
}

void rebuildTexture(WindowScreen& screen) {
    if (screen.path != ScreenPath::Renderer) return;
    if (screen.texture != nullptr) SDL_DestroyTexture(screen.texture);
    screen.texture = nullptr;
    createTexture(screen);
    drawWhole(screen);
}

void setShown(WindowScreen& screen, bool shown) {
    screen.shown = shown;
    if (shown) drawWhole(screen);
}

std::vector<Rgb> readShownPixels(WindowScreen& screen) {
    std::vector<Rgb> frame;
    if (screen.path == ScreenPath::Surface) {
        SDL_Surface* surface = SDL_GetWindowSurface(screen.window);
        if (!surfaceFits(surface)) return frame;
        const Placement place = placementOn(surface->w, surface->h);
        if (place.x < 0 || place.y < 0) return frame;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return frame;
        frame.reserve(kFramePixelCount);
        for (int y = 0; y < kScreenHeight; ++y) {
            const Uint32* row = surfaceRow(surface, place.y + y * place.scale);
            for (int x = 0; x < kScreenWidth; ++x) {
                Rgb colour;
                SDL_GetRGB(row[place.x + x * place.scale], surface->format, &colour.r, &colour.g, &colour.b);
                frame.push_back(colour);
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return frame;
    }
    // What a window holds after a present is undefined on some renderers:
    // draw the kept frame again and read it before presenting.
    renderFrame(screen);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(screen.renderer, &scaleX, &scaleY);
    const int scale = std::max(1, static_cast<int>(std::lround(scaleX)));
    const int width = kScreenWidth * scale;
    std::vector<Uint32> shownPixels(static_cast<std::size_t>(width) * kScreenHeight * std::size_t(scale));
    const bool read = SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shownPixels.data(),
                                           width * static_cast<int>(sizeof(Uint32))) == 0;
    SDL_RenderPresent(screen.renderer);
    if (!read) return frame;
    frame.reserve(kFramePixelCount);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const Uint32 argb = shownPixels[std::size_t(y * scale) * std::size_t(width) + std::size_t(x * scale)];
            frame.push_back(Rgb{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                static_cast<std::uint8_t>(argb)});
        }
    }
    return frame;
}

void closeWindowScreen(WindowScreen& screen) {
    if (screen.texture != nullptr) SDL_DestroyTexture(screen.texture);
    if (screen.renderer != nullptr) SDL_DestroyRenderer(screen.renderer);
    screen.texture = nullptr;
    screen.renderer = nullptr;
    screen.window = nullptr;
}

}  // namespace zins
