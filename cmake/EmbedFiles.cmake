# zins_embed_files(OUTPUT FILE...): writes a C++ source that holds each file's
# bytes, looked up by file name through embeddedFile() (src/screen/device/sdl/EmbeddedFiles.h).
function(zins_embed_files output)
  set(inputs ${ARGN})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DINPUTS=${inputs}"
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
    DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/cmake/EmbedFilesScript.cmake
    COMMENT "Embedding data files"
    VERBATIM)
endfunction()
