cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
# Writes DIR/sw.js from TEMPLATE: @ZINS_WEB_FILES@ becomes the list FILES
# (the site's files, and './' for index.html) as JavaScript pairs of name
# and SHA-256, and @ZINS_WEB_VERSION@ a hash of those files, so that every
# change of them gives a new cache name. Any other
# file in DIR (left by an older build) is removed: the site holds the page's
# files and nothing else.
set(hashes "")
file(SHA256 ${DIR}/index.html hash)
set(names "['./', '${hash}']")
foreach(name IN LISTS FILES)
  file(SHA256 ${DIR}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
  string(APPEND names ",\n  ['${name}', '${hash}']")
endforeach()
string(SHA256 ZINS_WEB_VERSION "${hashes}")
string(SUBSTRING ${ZINS_WEB_VERSION} 0 16 ZINS_WEB_VERSION)
set(ZINS_WEB_FILES "${names}")
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
file(GLOB present RELATIVE ${DIR} ${DIR}/*)
foreach(name IN LISTS present)
  if(NOT name IN_LIST FILES AND NOT name STREQUAL "sw.js")
    file(REMOVE_RECURSE ${DIR}/${name})
  endif()
endforeach()
