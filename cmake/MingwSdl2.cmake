# SDL2 for the Windows build. Debian has no SDL2 for MinGW, but its own
# source package of libsdl2 builds with the same toolchain: fetched with
# apt-get source and built into the build folder once, at the first
# configure; SDL2.dll, its import library and its CMake package land in
# <build>/sdl2/install, which find_package(SDL2) then uses.
#
# apt-get runs with lists, cache and sources of its own under <build>/sdl2/apt
# (no root needed, the system's apt left as it is): the machine's own deb
# entries turned into deb-src entries, for this one fetch. When the fetch
# fails (no network, no mirror), <build>/sdl2/FETCH-FAILED says so, so that
# ./dev.sh can tell the machine's state from a fault of the build.

set(ZINS_SDL2_ROOT ${CMAKE_BINARY_DIR}/sdl2)
set(ZINS_SDL2_PREFIX ${ZINS_SDL2_ROOT}/install)

function(zins_sdl2_fetch_failed why)
  file(WRITE ${ZINS_SDL2_ROOT}/FETCH-FAILED "${why}\n")
  message(FATAL_ERROR "zins: SDL2 for Windows: ${why} (see ${ZINS_SDL2_ROOT}/fetch.log)")
endfunction()

function(zins_sdl2_step what)  # then the command
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
                  OUTPUT_FILE ${ZINS_SDL2_ROOT}/${what}.log ERROR_FILE ${ZINS_SDL2_ROOT}/${what}.log)
  if(NOT status EQUAL 0)
    if(what STREQUAL "fetch")
      zins_sdl2_fetch_failed("Debian's source package libsdl2 could not be fetched (apt-get source libsdl2)")
    endif()
    message(FATAL_ERROR "zins: SDL2 for Windows: the ${what} step failed; see ${ZINS_SDL2_ROOT}/${what}.log")
  endif()
endfunction()

if(NOT EXISTS ${ZINS_SDL2_PREFIX}/lib/cmake/SDL2/SDL2Config.cmake)
  message(STATUS "Building SDL2 for Windows from Debian's source package libsdl2 (once)")
  file(REMOVE_RECURSE ${ZINS_SDL2_ROOT})
  set(apt ${ZINS_SDL2_ROOT}/apt)
  file(MAKE_DIRECTORY ${apt}/lists/partial ${apt}/cache/archives/partial ${apt}/sources.list.d ${ZINS_SDL2_ROOT}/fetch)

  # deb-src entries for the mirrors the machine already uses.
  file(GLOB deb822 /etc/apt/sources.list.d/*.sources)
  foreach(entry IN LISTS deb822)
    file(READ ${entry} text)
    string(REGEX REPLACE "(^|\n)[Tt]ypes:[^\n]*" "\\1Types: deb-src" text "${text}")
    get_filename_component(name ${entry} NAME)
    file(WRITE ${apt}/sources.list.d/${name} "${text}")
  endforeach()
  set(one_line "")
  file(GLOB lists /etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  foreach(list IN LISTS lists)
    file(STRINGS ${list} lines REGEX "^[ \t]*deb[ \t]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*deb[ \t]" "deb-src " line "${line}")
      string(APPEND one_line "${line}\n")
    endforeach()
  endforeach()
  file(WRITE ${apt}/sources.list "${one_line}")

  set(apt_options -q -o Dir::Etc::SourceList=${apt}/sources.list -o Dir::Etc::SourceParts=${apt}/sources.list.d
      -o Dir::State::Lists=${apt}/lists -o Dir::Cache=${apt}/cache -o APT::Sandbox::User=root)
  execute_process(COMMAND apt-get ${apt_options} update RESULT_VARIABLE status
                  OUTPUT_FILE ${ZINS_SDL2_ROOT}/fetch.log ERROR_FILE ${ZINS_SDL2_ROOT}/fetch.log)
  if(NOT status EQUAL 0)
    zins_sdl2_fetch_failed("apt-get update of the deb-src entries failed")
  endif()
  execute_process(COMMAND apt-get ${apt_options} source libsdl2 WORKING_DIRECTORY ${ZINS_SDL2_ROOT}/fetch
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(APPEND ${ZINS_SDL2_ROOT}/fetch.log "${out}")
  file(GLOB unpacked LIST_DIRECTORIES true ${ZINS_SDL2_ROOT}/fetch/libsdl2-*)
  list(FILTER unpacked EXCLUDE REGEX "\\.(dsc|tar\\.[a-z0-9]+)$")
  if(NOT status EQUAL 0 OR NOT unpacked)
    if(out MATCHES "dpkg-source")
      message(FATAL_ERROR "zins: SDL2 for Windows: the source package did not unpack (dpkg-dev?); "
                          "see ${ZINS_SDL2_ROOT}/fetch.log")
    endif()
    zins_sdl2_fetch_failed("Debian's source package libsdl2 could not be fetched (apt-get source libsdl2)")
  endif()
  list(GET unpacked 0 source)

  # The library alone, with the toolchain of the rest.
  zins_sdl2_step(configure ${CMAKE_COMMAND} -S ${source} -B ${ZINS_SDL2_ROOT}/build -G ${CMAKE_GENERATOR}
                 -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
                 -DCMAKE_INSTALL_PREFIX=${ZINS_SDL2_PREFIX} -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF)
  zins_sdl2_step(build ${CMAKE_COMMAND} --build ${ZINS_SDL2_ROOT}/build)
  zins_sdl2_step(install ${CMAKE_COMMAND} --install ${ZINS_SDL2_ROOT}/build --strip)
  # Its licence travels with SDL2.dll; the Debian version says which source it is.
  file(COPY_FILE ${source}/LICENSE.txt ${ZINS_SDL2_PREFIX}/LICENSE-SDL2.txt)
  file(GLOB dsc ${ZINS_SDL2_ROOT}/fetch/*.dsc)
  file(STRINGS ${dsc} version REGEX "^Version:")
  string(REGEX REPLACE "^Version:[ \t]*" "" version "${version}")
  file(WRITE ${ZINS_SDL2_PREFIX}/debian-version.txt "libsdl2 ${version}\n")
  # Only what the build uses stays: about 100 MiB of sources, objects and lists go.
  file(REMOVE_RECURSE ${ZINS_SDL2_ROOT}/build ${ZINS_SDL2_ROOT}/fetch ${apt})
endif()

list(APPEND CMAKE_FIND_ROOT_PATH ${ZINS_SDL2_PREFIX})
set(SDL2_DIR ${ZINS_SDL2_PREFIX}/lib/cmake/SDL2)
