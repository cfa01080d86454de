# The program as a web page (emscripten only): build-web/site/ then holds
# index.html and everything it loads and nothing else, servable as static
# files from any web host:
#   zins.js, zins.wasm   the program with its browser device
#   page.js, page.css    the page around it
#   plan-link.js, plan-link.css, plan-view.js, plan-view.css
#                        the plan of the last calculation: its CSV and its view
#   access.js, access.css   the screen as text for screen readers
#   touch-keys.js, touch-keys.css   the keys on the page for touch screens
#   manifest.webmanifest, icon.svg, icon-*.png, apple-touch-icon.png, sw.js
#                        installing, and use without a network
file(GLOB ZINS_WEB_DEVICE_SOURCES CONFIGURE_DEPENDS src/screen/device/web/*.cpp)
set(ZINS_WEB_HOST_LIBRARY ${CMAKE_SOURCE_DIR}/src/screen/device/web/WebHost.js)

add_executable(zins-web src/app/web.cpp ${ZINS_WEB_DEVICE_SOURCES})
target_link_libraries(zins-web PRIVATE zins_core)
set(ZINS_WEB_SITE ${CMAKE_BINARY_DIR}/site)
# The plan of the last calculation, for the link "Plan als CSV" (web/plan-link.js).
target_sources(zins-web PRIVATE src/app/WebPlan.cpp)
# The plan view, its lines in any order (web/plan-view.js).
target_sources(zins-web PRIVATE src/app/WebPlanView.cpp)
target_link_libraries(zins-web PRIVATE zins_plan)
set_target_properties(zins-web PROPERTIES OUTPUT_NAME zins SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${ZINS_WEB_SITE}
                      LINK_DEPENDS ${ZINS_WEB_HOST_LIBRARY})
# ASYNCIFY: the program's waits return to the browser and resume later (its
# stack, saved meanwhile, gets room for the deepest wait of the program). The
# end of the program is an exception, so exceptions are on everywhere (set in
# the preset's flags for the core too).
target_link_options(zins-web PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['zins_web_wait','zins_web_yield']"
  -sMODULARIZE -sEXPORT_NAME=createZins
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH
  -sFILESYSTEM=0
  "-sEXPORTED_RUNTIME_METHODS=[]"
  --js-library ${ZINS_WEB_HOST_LIBRARY})
# Binaryen inlines every function that has one caller, however large: so a
# schedule's month went into the loop of its schedule, and the loop into the
# calculator that calls it once. The browser's optimising compiler replaces a
# function only when it is called again, never while it runs, so the months
# of a long schedule ran in the quick first compilation all along. Large
# functions stay out of line: the month, called every month, is optimised
# after its first few thousand calls.
set(ZINS_WEB_KEEP_LARGE_FUNCTIONS -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=500)
target_link_options(zins-web PRIVATE ${ZINS_WEB_KEEP_LARGE_FUNCTIONS})

set(ZINS_WEB_STATIC_FILES
  ${CMAKE_SOURCE_DIR}/web/index.html
  ${CMAKE_SOURCE_DIR}/web/page.js
  ${CMAKE_SOURCE_DIR}/web/page.css
  ${CMAKE_SOURCE_DIR}/web/plan-link.js
  ${CMAKE_SOURCE_DIR}/web/plan-link.css
  ${CMAKE_SOURCE_DIR}/web/plan-view.js
  ${CMAKE_SOURCE_DIR}/web/plan-view.css
  ${CMAKE_SOURCE_DIR}/web/access.js
  ${CMAKE_SOURCE_DIR}/web/access.css
  ${CMAKE_SOURCE_DIR}/web/touch-keys.js
  ${CMAKE_SOURCE_DIR}/web/touch-keys.css
  ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
  ${CMAKE_SOURCE_DIR}/web/icons/icon-192.png
  ${CMAKE_SOURCE_DIR}/web/icons/icon-512.png
  ${CMAKE_SOURCE_DIR}/web/icons/icon-maskable-512.png
  ${CMAKE_SOURCE_DIR}/web/icons/apple-touch-icon.png)
set(ZINS_WEB_ICON ${CMAKE_SOURCE_DIR}/packaging/de.zinsberechnungen.Zins.svg)
# Every file of the site but the service worker, as the page names them.
set(ZINS_WEB_SITE_FILES zins.js zins.wasm icon.svg)
foreach(file IN LISTS ZINS_WEB_STATIC_FILES)
  get_filename_component(name ${file} NAME)
  list(APPEND ZINS_WEB_SITE_FILES ${name})
endforeach()

# The page's files beside the program, and the service worker with a hash of
# all of them in its cache name. Files of an older build that the site no
# longer holds are removed.
add_custom_command(
  OUTPUT ${ZINS_WEB_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -E copy ${ZINS_WEB_STATIC_FILES} ${ZINS_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZINS_WEB_ICON} ${ZINS_WEB_SITE}/icon.svg
  COMMAND ${CMAKE_COMMAND} -DDIR=${ZINS_WEB_SITE} "-DFILES=${ZINS_WEB_SITE_FILES}"
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
          -P ${CMAKE_SOURCE_DIR}/cmake/WebCacheVersion.cmake
  DEPENDS zins-web ${ZINS_WEB_STATIC_FILES} ${ZINS_WEB_ICON} ${CMAKE_SOURCE_DIR}/web/sw.js
          ${CMAKE_SOURCE_DIR}/cmake/WebCacheVersion.cmake
  COMMENT "Assembling the web page in ${ZINS_WEB_SITE}"
  VERBATIM)
add_custom_target(zins-web-page ALL DEPENDS ${ZINS_WEB_SITE}/sw.js)

# The headless runner is not part of the page. Built on request from the
# same core (./dev.sh test compares it with the native one), it runs under
# node with the host's files.
set_target_properties(zins-replay PROPERTIES EXCLUDE_FROM_ALL ON)
target_link_options(zins-replay PRIVATE -fexceptions -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1
                    ${ZINS_WEB_KEEP_LARGE_FUNCTIONS})

# The month of a loan's schedule, one function: the compiler's inlining limit
# leaves the month's interest out of line in its step (its arithmetic in
# software is a few hundred instructions), so the difference both work
# from was worked out twice every month, and the interest came back through
# memory. A higher limit for this one source file puts them together.
set_source_files_properties(src/loan/RepaymentSchedule.cpp PROPERTIES COMPILE_OPTIONS "-mllvm;-inline-threshold=3500")
