// EmbeddedFiles: data files built into the program (the window icon of
// data/icon), looked up by file name. The bytes are generated at build time
// by cmake/EmbedFilesScript.cmake. The fonts are built in as glyph tables
// instead (FontTables.h).
#pragma once

#include <optional>
#include <string_view>

namespace zins {

std::optional<std::string_view> embeddedFile(std::string_view name);

}  // namespace zins
