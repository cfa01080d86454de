#include "app/replay/PngFile.h"

#if !defined(ZINS_WITHOUT_PNG)
#include <png.h>
#endif

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/SystemReason.h"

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
namespace {

// The state of one write: the file, and the first failure, said in German
// (libpng's own messages never reach the terminal).
struct PngWrite {
    FILE* file = nullptr;
    int error = 0;           // errno of the first failed write, 0 for none
    std::string libraryError;  // libpng's message when it failed by itself
};

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fwrite(data, 1, length, write->file) != length) {
        write->error = errno != 0 ? errno : EIO;
        png_error(png, "write");
    }
}

void flushBytes(png_structp png) {
    auto* write = static_cast<PngWrite*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fflush(write->file) != 0) {
        write->error = errno != 0 ? errno : EIO;
        png_error(png, "flush");
    }
}

// libpng's error callback: kept for the one line, then back to setjmp.
[[noreturn]] void keepError(png_structp png, png_const_charp message) {
    auto* write = static_cast<PngWrite*>(png_get_error_ptr(png));
    if (write->error == 0 && write->libraryError.empty()) write->libraryError = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

}  // namespace

bool writePng(const std::string& path, const Frame& frame, std::string& problem) {
    // On the heap: the callbacks change it between setjmp and longjmp, which
    // an automatic variable would not survive with a defined value.
    const auto state = std::make_unique<PngWrite>();
    PngWrite& write = *state;
    write.file = std::fopen(path.c_str(), "wb");
    if (write.file == nullptr) {
        problem = "kann " + path + " nicht schreiben: " + systemReason(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, &keepError, &ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(write.file);
        problem = "kann " + path + " nicht schreiben: kein Speicher";
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(kScreenWidth) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(write.file);
        problem = "kann " + path + " nicht schreiben: " +
                  (write.error != 0 ? systemReason(write.error) : "Fehler der PNG-Bibliothek: " + write.libraryError);
        return false;
    }
    png_set_write_fn(png, &write, &writeBytes, &flushBytes);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb colour = frame.palette[frame.pixels[y * kScreenWidth + x] & 15];
            row[static_cast<std::size_t>(x) * 3] = colour.r;
            row[static_cast<std::size_t>(x) * 3 + 1] = colour.g;
            row[static_cast<std::size_t>(x) * 3 + 2] = colour.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A small picture may still sit in the file's buffer: only the flush
    // and the close find out that the disk is full.
    errno = 0;
    const bool flushed = std::fflush(write.file) == 0;
    const int flushError = errno;
    errno = 0;
    const bool closed = std::fclose(write.file) == 0;
    if (!flushed || !closed) {
        const int error = !flushed ? flushError : errno;
        problem = "kann " + path + " nicht schreiben: " + systemReason(error != 0 ? error : EIO);
        return false;
    }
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
