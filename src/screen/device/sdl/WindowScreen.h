// WindowScreen: the program's 640 x 480 frame in the SDL window, at the
// largest whole scale that fits, centred on black, every frame pixel a square
// of equal window pixels (what zins-replay --png shows, scaled).
//
// Two ways to the window, chosen when it opens:
// - Surface, where window pixels are the screen's pixels (X11, and SDL's
//   stand-in drivers dummy and offscreen that the tests use): SDL's window
//   surface, on X11 a shared-memory image the X server copies from. The frame
//   is scaled here and only the rectangle that changed since the last frame
//   is handed on, so a blinking cursor costs a few hundred pixels, not a
//   whole window. OpenGL is never loaded, which on a machine without a GPU
//   is a software rasteriser composing the whole window for every frame.
// - Renderer, everywhere else (Wayland, Windows, macOS: HiDPI sizes come from
//   the renderer's output): SDL's renderer scales a streaming texture.
// Nothing is drawn while the window is minimised or hidden; the whole window
// is drawn when it shows again, and after it was exposed or resized.
//
// Over the frame the window can show console cells inverted (each colour
// as 255 minus its red, green and blue), while the mouse selects text
// (TextSelection.h). That is the window's own: the frame of colour numbers
// stays as the program made it, and once the cells are no longer inverted
// the window shows exactly the frame again.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/device/ChangedRect.h"
#include "screen/device/Device.h"
#include "screen/device/sdl/TextSelection.h"

namespace zins {

enum class ScreenPath { Surface, Renderer };

struct WindowScreen {
    SDL_Window* window = nullptr;
    ScreenPath path = ScreenPath::Surface;
    SDL_Renderer* renderer = nullptr;  // the renderer path only
    SDL_Texture* texture = nullptr;
    std::vector<std::uint8_t> framePixels;  // the last frame: colour numbers ...
    std::array<Rgb, 16> palette{};          // ... and their display colours
    bool shown = true;      // false while minimised or hidden
    bool wholeDue = true;   // the whole window is to be drawn at the next chance
    std::optional<FrameRect> changed;  // frame pixels not yet drawn, besides wholeDue
    std::optional<CellSpan> invertedCells;  // shown inverted over the frame
};

// Sets the screen up on an open window; false with SDL's error in problem
// when neither way works. The renderer's way shows black until the first
// frame; the surface's draws nothing before it.
bool openWindowScreen(WindowScreen& screen, SDL_Window* window, std::string& problem);

// Shows a frame (colour numbers and palette), drawing what changed.
void showFrame(WindowScreen& screen, const Frame& frame);

// The window was exposed or resized, or the renderer lost its textures:
// draws it whole.
void drawWhole(WindowScreen& screen);
void rebuildTexture(WindowScreen& screen);

// The window was minimised or hidden (false), or shows again (true).
void setShown(WindowScreen& screen, bool shown);

// Shows these console cells inverted over the frame (none: the frame as it
// is), drawing the rows that change.
void invertCells(WindowScreen& screen, std::optional<CellSpan> cells);

// The console cell under a point of a mouse event (window coordinates as
// SDL reports them; SDL's renderer has made them frame pixels already).
// Off the frame: nullopt, or with nearest the cell nearest to the point.
enum class OffFrame { Nothing, Nearest };
std::optional<ConsoleCell> cellAt(WindowScreen& screen, int x, int y, OffFrame offFrame);

// For tests: the frame as the window holds it, one colour per frame pixel.
std::vector<Rgb> readShownPixels(WindowScreen& screen);

void closeWindowScreen(WindowScreen& screen);

}  // namespace zins
