# Writes DIR/sw.js from TEMPLATE with @ZINS_WEB_VERSION@ set to a hash of the
# page's files in DIR, so that every change of them gives a new cache name.
set(hashes "")
foreach(name IN ITEMS index.html page.js page.css plan-link.js plan-link.css access.js access.css manifest.webmanifest
                      icon.svg zins.js zins.wasm)
  file(SHA256 ${DIR}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
string(SHA256 ZINS_WEB_VERSION "${hashes}")
string(SUBSTRING ${ZINS_WEB_VERSION} 0 16 ZINS_WEB_VERSION)
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
