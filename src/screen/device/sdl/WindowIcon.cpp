/*
 * Reads an RGBA image in the PAM format from the program's embedded files and sets it as the icon
 * of an SDL window. setWindowIcon fetches the bytes, readPamIcon checks and converts them, and a
 * temporary SDL surface presents the pixels to SDL. If the file is missing or rejected, or the
 * surface cannot be made, the window is left as it was.
 */
#include "screen/device/sdl/WindowIcon.h"

#include <charconv>
#include <string>

#include "screen/device/sdl/EmbeddedFiles.h"

namespace zins {
namespace {

constexpr char kIconFile[] = "zins-icon-64.pam";
constexpr int kLargestSide = 1024;

}  // namespace

std::optional<IconImage> readPamIcon(std::string_view bytes) {
    constexpr std::string_view kMagic = "P7\n";
    if (!bytes.starts_with(kMagic)) return std::nullopt;
    std::size_t at = kMagic.size();
    int width = 0;
    int height = 0;
    int depth = 0;
    int maxValue = 0;
    std::string_view tupleType;
    // Header lines "NAME VALUE" up to ENDHDR; comments start with '#'.
    for (;;) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (line == "ENDHDR") break;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        const std::string_view name = line.substr(0, space);
        const std::string_view value = line.substr(space + 1);
        if (name == "TUPLTYPE") {
            tupleType = value;
            continue;
        }
        int number = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The whole value must be a number: "64x" stops early and is rejected, as is a value too
        // large for int.
        if (error != std::errc{} || rest != value.data() + value.size()) return std::nullopt;
        if (name == "WIDTH") width = number;
        else if (name == "HEIGHT") height = number;
        else if (name == "DEPTH") depth = number;
        else if (name == "MAXVAL") maxValue = number;
        else return std::nullopt;
    }
    // Fields absent from the header are still 0 or empty and fail here.
    if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide || depth != 4 ||
        maxValue != 255 || tupleType != "RGB_ALPHA") {
        return std::nullopt;
    }
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // An exact match, so extra bytes are refused as well as missing ones; a 64 x 64 image needs
    // 16384.
    if (bytes.size() - at != pixelCount * 4) return std::nullopt;
    IconImage image{width, height, {}};
    image.argb.reserve(pixelCount);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const auto byte = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i * 4 + k]));
        };
        // PAM stores R, G, B, A; alpha moves to the top byte, so bytes 1, 2, 3, 255 become
        // 0xFF010203.
        image.argb.push_back(byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
    }
    return image;
}

void setWindowIcon(SDL_Window* window) {
    const std::optional<std::string_view> file = embeddedFile(kIconFile);
    if (!file) return;
    std::optional<IconImage> icon = readPamIcon(*file);
    if (!icon) return;
    // The surface borrows the pixels of icon, which must outlive it; the pitch is four bytes a
    // pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon->argb.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);  // copies the pixels
    SDL_FreeSurface(surface);
}

}  // namespace zins
