# What Windows users download (cmake --build --preset windows makes both):
#   zins-windows-x86_64.zip  a folder to unpack anywhere: the three programs,
#                            SDL2.dll, LIESMICH.txt and README.txt with the
#                            keys, the licences
#   zins-windows-x86_64-setup.exe  the same as an installer with a start-menu
#                            entry and an uninstaller, where Debian's nsis
#                            (makensis) is there
# Only the component "windows" goes into them, never the Linux desktop files.

set(ZINS_WINDOWS_DOCS ${CMAKE_BINARY_DIR}/windows/docs)
# The texts with Windows line ends and a UTF-8 byte order mark, as Notepad
# of older Windows needs them to show the umlauts and the lines.
string(ASCII 239 187 191 utf8_mark)
foreach(text IN ITEMS LIESMICH.txt README.txt)
  file(READ ${CMAKE_SOURCE_DIR}/packaging/windows/${text} content)
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${ZINS_WINDOWS_DOCS}/${text} "${utf8_mark}${content}")
endforeach()
file(READ ${CMAKE_SOURCE_DIR}/LICENSE content)
string(REPLACE "\n" "\r\n" content "${content}")
file(WRITE ${ZINS_WINDOWS_DOCS}/LICENSE.txt "${content}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/windows/LIESMICH.txt ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
             ${CMAKE_SOURCE_DIR}/LICENSE)

set(ZINS_WINDOWS_PROGRAMS zins-replay zins-plan)
if(TARGET zins)
  list(PREPEND ZINS_WINDOWS_PROGRAMS zins)
  install(FILES ${ZINS_SDL2_PREFIX}/bin/SDL2.dll DESTINATION . COMPONENT windows)
  install(FILES ${ZINS_SDL2_PREFIX}/LICENSE-SDL2.txt DESTINATION licenses COMPONENT windows)
endif()
install(TARGETS ${ZINS_WINDOWS_PROGRAMS} RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${ZINS_WINDOWS_DOCS}/LIESMICH.txt ${ZINS_WINDOWS_DOCS}/README.txt ${ZINS_WINDOWS_DOCS}/LICENSE.txt
        DESTINATION . COMPONENT windows)
file(GLOB ZINS_FONT_LICENCES ${CMAKE_SOURCE_DIR}/data/fonts/LICENSE-*)
install(FILES ${ZINS_FONT_LICENCES} DESTINATION licenses COMPONENT windows)

set(CPACK_PACKAGE_FILE_NAME zins-windows-x86_64)
set(CPACK_PACKAGING_INSTALL_PREFIX "")  # the folder itself, not the Debian package's /usr
set(CPACK_PACKAGE_INSTALL_DIRECTORY Zins-Berechnungen)
set(CPACK_COMPONENTS_ALL windows)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)  # one folder, zins-windows-x86_64, to unpack
set(CPACK_COMPONENTS_ALL_IN_ONE_PACKAGE ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)

find_program(ZINS_MAKENSIS makensis)
if(ZINS_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_EXECUTABLE ${ZINS_MAKENSIS})
  set(CPACK_NSIS_COMPONENT_INSTALL ON)
  # The one component, always installed, under the program's name on the components page.
  set(CPACK_COMPONENT_WINDOWS_DISPLAY_NAME "Zins-Berechnungen")
  set(CPACK_COMPONENT_WINDOWS_DESCRIPTION "Die Programme, SDL2.dll und die Texte")
  set(CPACK_COMPONENT_WINDOWS_REQUIRED ON)
  set(CPACK_NSIS_PACKAGE_NAME "Zins-Berechnungen")
  set(CPACK_NSIS_DISPLAY_NAME "Zins-Berechnungen ${PROJECT_VERSION}")
  set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/zins.ico)
  set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/packaging/windows/zins.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME zins.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_PACKAGE_EXECUTABLES zins "Zins-Berechnungen")
  set(CPACK_RESOURCE_FILE_LICENSE ${ZINS_WINDOWS_DOCS}/LICENSE.txt)
  set(CPACK_NSIS_MENU_LINKS LIESMICH.txt "Zins-Berechnungen - Liesmich" README.txt "Zins-Berechnungen - Read me")
  # One file name for both generators otherwise: the installer's is its own.
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/windows/CPackNames.cmake)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
       "if(CPACK_GENERATOR STREQUAL \"NSIS\")\n  set(CPACK_PACKAGE_FILE_NAME zins-windows-x86_64-setup)\nendif()\n")
endif()
