// EmbeddedFiles: data files built into the program (the BDF fonts of
// data/fonts, the window icon of data/icon), looked up by file name. The bytes are generated at build time
// by cmake/EmbedFilesScript.cmake.
#pragma once

#include <optional>
#include <string_view>

namespace zins {

std::optional<std::string_view> embeddedFile(std::string_view name);

}  // namespace zins
