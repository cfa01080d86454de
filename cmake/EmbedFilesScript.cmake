# Run by zins_embed_files: turns each input file into a byte array.
set(body "")
set(table "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
  string(APPEND body "static const unsigned char file${index}[] = {\n${bytes}0};\n")
  string(APPEND table "    {\"${name}\", {reinterpret_cast<const char*>(file${index}), ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from data files at build time; do not edit.
#include \"screen/device/sdl/EmbeddedFiles.h\"
#include <cstring>
#include <utility>
namespace zins {
${body}
static const std::pair<const char*, std::string_view> files[] = {
${table}    {nullptr, {}}};
std::optional<std::string_view> embeddedFile(std::string_view name) {
    for (const auto& entry : files) {
        if (entry.first != nullptr && name == entry.first) return entry.second;
    }
    return std::nullopt;
}
}  // namespace zins
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
