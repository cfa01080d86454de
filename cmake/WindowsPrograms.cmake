# The Windows side of the three programs (the cross build of preset windows):
# each gets its resources (version information, the manifest, for zins.exe
# the icon), the start-up that sets the console to UTF-8, and the C++ runtime
# linked in statically, so that only SDL2.dll travels beside them.

# Fortified builds call __memmove_chk and friends, which MinGW keeps in libssp.
set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_CXX_STANDARD_LIBRARIES} -lssp")

set(ZINS_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(ZINS_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(ZINS_MANIFEST ${CMAKE_BINARY_DIR}/windows/zins.manifest)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/zins.manifest ${ZINS_MANIFEST} @ONLY)

function(zins_windows_program target description)
  set(ZINS_PROGRAM ${target})
  set(ZINS_DESCRIPTION "${description}")
  if(target STREQUAL "zins")
    set(ZINS_ICON_LINE "1 ICON \"${CMAKE_SOURCE_DIR}/packaging/windows/zins.ico\"")
  else()
    set(ZINS_ICON_LINE "")
  endif()
  set(rc ${CMAKE_BINARY_DIR}/windows/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc} ${CMAKE_SOURCE_DIR}/src/app/WindowsConsole.cpp)
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
               ${ZINS_MANIFEST} ${CMAKE_SOURCE_DIR}/packaging/windows/zins.ico)
  target_link_libraries(${target} PRIVATE shell32)
  target_link_options(${target} PRIVATE -static)
endfunction()

zins_windows_program(zins-replay "Zins-Berechnungen ohne Fenster: spielt eine Tastenfolge ab")
zins_windows_program(zins-plan "Zins-Berechnungen: jeder Monat eines Plans als Tabelle")
if(TARGET zins)
  zins_windows_program(zins "Zins-Berechnungen: Schuldzins- und Habenzins-Berechnung")
  # A window program: Explorer opens no console window beside it.
  set_target_properties(zins PROPERTIES WIN32_EXECUTABLE ON)
  # build-windows/zins.exe runs where it was built, with SDL2.dll beside it.
  add_custom_command(TARGET zins POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZINS_SDL2_PREFIX}/bin/SDL2.dll ${CMAKE_BINARY_DIR}/
                     VERBATIM)
endif()
