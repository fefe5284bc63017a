# Writes the service worker with the build's hash (of the program and its packed files), so that
# a new build replaces the offline copy and an unchanged one keeps it.
#   cmake -DSRC=web/sw.js -DOUT=build/web/sw.js -DFILES="a;b;c" -P stamp.cmake
set(text "")
foreach(f IN LISTS FILES)
  file(SHA256 "${f}" h)
  string(APPEND text "${h}")
endforeach()
string(SHA256 QUILLORY_WEB_BUILD "${text}")
string(SUBSTRING "${QUILLORY_WEB_BUILD}" 0 16 QUILLORY_WEB_BUILD)
configure_file("${SRC}" "${OUT}" @ONLY)
