/*
 * Converts between frames and 640 x 480 RGB pictures. A frame's pixels are colour numbers, which
 * writePng and rgbOfFrame look up in the frame's own palette. readPng gives its pixels in the same
 * row order as rgbOfFrame, so the two results can be compared element by element. Writing uses
 * libpng's row interface, which reports errors by a jump; reading uses its simplified interface,
 * which reports them by return value.
 */
#include "app/replay/PngFile.h"

#if !defined(ZINS_WITHOUT_PNG)
#include <png.h>
#endif

#include <cstdio>
#include <memory>
#include <vector>

namespace zins {

#if defined(ZINS_WITHOUT_PNG)
// A headless-only build has no libpng: PNG files can be neither written nor read.
bool writePng(const std::string&, const Frame&, std::string& problem) {
    problem = "ohne PNG-Unterstützung gebaut";
    return false;
}

std::optional<std::vector<Rgb>> readPng(const std::string&, std::string& problem) {
    problem = "ohne PNG-Unterstützung gebaut";
    return std::nullopt;
}
#else
bool writePng(const std::string& path, const Frame& frame, std::string& problem) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        problem = "kann " + path + " nicht schreiben";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        // info is null on both ways into this branch, so only png may need releasing.
        png_destroy_write_struct(&png, nullptr);
        problem = "libpng: kein Speicher";
        return false;
    }
    // Three bytes a pixel, 640 x 3 = 1920 a row. Created before setjmp, so an error jump back to
    // it does not leave the vector's scope and the return still frees it.
    std::vector<png_byte> row(static_cast<std::size_t>(kScreenWidth) * 3);
    // Returns 0 at first; an error in a libpng call below jumps back here with a non-zero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        problem = "libpng: Fehler beim Schreiben von " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            // The mask keeps the index within 0 to 15: a pixel of 18 gives colour 2.
            const Rgb colour = frame.palette[frame.pixels[y * kScreenWidth + x] & 15];
            row[static_cast<std::size_t>(x) * 3] = colour.r;
            row[static_cast<std::size_t>(x) * 3 + 1] = colour.g;
            row[static_cast<std::size_t>(x) * 3 + 2] = colour.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

#endif

std::vector<Rgb> rgbOfFrame(const Frame& frame) {
    std::vector<Rgb> rgb(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = frame.palette[frame.pixels[i] & 15];
    return rgb;
}

#if !defined(ZINS_WITHOUT_PNG)
std::optional<std::vector<Rgb>> readPng(const std::string& path, std::string& problem) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        problem = "kann " + path + " nicht lesen: " + image.message;
        return std::nullopt;
    }
    if (image.width != kScreenWidth || image.height != kScreenHeight) {
        // Between a successful begin and the finish the image holds libpng's read state, which
        // this early return must release. The two failing calls release it themselves.
        png_image_free(&image);
        problem = path + " ist nicht 640 x 480";
        return std::nullopt;
    }
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format: 640 x 480 x 3 =
    // 921600 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        problem = "kann " + path + " nicht lesen: " + image.message;
        return std::nullopt;
    }
    std::vector<Rgb> rgb(static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    return rgb;
}

#endif

}  // namespace zins
