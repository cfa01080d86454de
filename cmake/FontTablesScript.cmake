# Run by zins_font_tables: turns each BDF font into glyph tables as the
# program draws them (BitmapFont.h), so that the start needs no parsing.
# The placement is the one the tests read the files with (parseBdf in
# tests/support/BdfParse.h): FONT_ASCENT and each glyph's BBX place the
# pixels, pixels outside the glyph's cell are dropped, codes up to the
# highest encoding that are missing become empty glyphs of width 0.
set(body "")
set(table "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  file(STRINGS ${input} lines REGEX "^(FONT_ASCENT|FONT_DESCENT|STARTCHAR|ENCODING|DWIDTH|BBX|BITMAP|ENDCHAR|[0-9A-Fa-f]+$)")
  set(ascent -1)
  set(descent -1)
  set(inBitmap FALSE)
  set(lastCode -1)
  foreach(line IN LISTS lines)
    if(inBitmap)
      if(line STREQUAL "ENDCHAR")
        set(inBitmap FALSE)
        if(encoding GREATER_EQUAL 0 AND encoding LESS_EQUAL 255)
          set(glyphWidth_${encoding} ${advance})
          set(glyphRows_${encoding} ${rowBits})
          if(encoding GREATER lastCode)
            set(lastCode ${encoding})
          endif()
        endif()
      else()
        # One bitmap row: its pixels moved to the glyph's columns, as the
        # bits of bytesPerRow bytes, leftmost pixel in the top bit.
        string(LENGTH "${line}" digits)
        math(EXPR y "${top} + ${row}")
        math(EXPR row "${row} + 1")
        if(y GREATER_EQUAL 0 AND y LESS height AND boxWidth GREATER 0)
          math(EXPR needed "(${boxWidth} + 3) / 4")
          if(digits LESS needed)
            message(FATAL_ERROR "${name}: bitmap row too short: ${line}")
          endif()
          math(EXPR value "0x${line} & ~((1 << (4 * ${digits} - ${boxWidth})) - 1)")
          math(EXPR shift "8 * ${bytesPerRow} - 4 * ${digits} - ${boxX}")
          if(shift GREATER_EQUAL 0)
            math(EXPR value "${value} << ${shift}")
          else()
            math(EXPR value "${value} >> (-(${shift}))")
          endif()
          math(EXPR value "${value} & ((1 << (8 * ${bytesPerRow})) - 1) & ~((1 << (8 * ${bytesPerRow} - ${advance})) - 1)")
          list(GET rowBits ${y} old)
          math(EXPR value "${value} | ${old}")
          list(REMOVE_AT rowBits ${y})
          list(INSERT rowBits ${y} ${value})
        endif()
      endif()
    elseif(line MATCHES "^FONT_ASCENT ([0-9]+)")
      set(ascent ${CMAKE_MATCH_1})
    elseif(line MATCHES "^FONT_DESCENT ([0-9]+)")
      set(descent ${CMAKE_MATCH_1})
    elseif(line MATCHES "^STARTCHAR")
      set(encoding -1)
      set(advance 0)
      set(boxWidth 0)
      set(boxHeight 0)
      set(boxX 0)
      set(boxY 0)
    elseif(line MATCHES "^ENCODING (-?[0-9]+)")
      set(encoding ${CMAKE_MATCH_1})
    elseif(line MATCHES "^DWIDTH ([0-9]+)")
      set(advance ${CMAKE_MATCH_1})
    elseif(line MATCHES "^BBX ([0-9]+) ([0-9]+) (-?[0-9]+) (-?[0-9]+)")
      set(boxWidth ${CMAKE_MATCH_1})
      set(boxHeight ${CMAKE_MATCH_2})
      set(boxX ${CMAKE_MATCH_3})
      set(boxY ${CMAKE_MATCH_4})
    elseif(line STREQUAL "BITMAP")
      if(ascent LESS 0 OR descent LESS 0)
        message(FATAL_ERROR "${name}: FONT_ASCENT and FONT_DESCENT must come before the glyphs")
      endif()
      math(EXPR height "${ascent} + ${descent}")
      math(EXPR top "${ascent} - (${boxY} + ${boxHeight})")
      math(EXPR bytesPerRow "(${advance} + 7) / 8")
      set(row 0)
      set(rowBits "")
      foreach(y RANGE 1 ${height})
        list(APPEND rowBits 0)
      endforeach()
      set(inBitmap TRUE)
    endif()
  endforeach()
  if(lastCode LESS 0)
    message(FATAL_ERROR "${name}: no glyphs")
  endif()

  set(widths "")
  set(bytes "")
  foreach(code RANGE 0 ${lastCode})
    if(DEFINED glyphWidth_${code})
      set(width ${glyphWidth_${code}})
      math(EXPR bytesPerRow "(${width} + 7) / 8")
      foreach(value IN LISTS glyphRows_${code})
        foreach(k RANGE 1 ${bytesPerRow})
          math(EXPR byte "(${value} >> (8 * (${bytesPerRow} - ${k}))) & 255")
          string(APPEND bytes "${byte},")
        endforeach()
      endforeach()
      unset(glyphWidth_${code})
      unset(glyphRows_${code})
    else()
      set(width 0)
    endif()
    string(APPEND widths "${width},")
  endforeach()
  math(EXPR glyphCount "${lastCode} + 1")
  string(REGEX REPLACE "(([0-9]+,){32})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const std::uint8_t widths${index}[] = {${widths}};\nconst std::uint8_t rows${index}[] = {\n${bytes}0};\n")
  string(APPEND table "    {\"${name}\", ${height}, ${glyphCount}, widths${index}, rows${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}.tmp
"// Generated from the BDF fonts at build time by cmake/FontTablesScript.cmake; do not edit.
#include \"screen/console/FontTables.h\"

namespace zins {
namespace {
${body}
const FontTable tables[] = {
${table}};
}  // namespace

std::optional<FontTable> fontTable(std::string_view name) {
    for (const FontTable& entry : tables) {
        if (name == entry.name) return entry;
    }
    return std::nullopt;
}

}  // namespace zins
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
