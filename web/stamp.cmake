# Writes the service worker with the build's hash (of the program and its packed files), so that
# a new build replaces the offline copy and an unchanged one keeps it.
# The faces in FONTS (fetched when a language needs them) are named in it, and hashed too.
#   cmake -DSRC=web/sw.js -DOUT=build/web/sw.js -DFILES="a;b;c" [-DFONTS=build/web/fonts] -P stamp.cmake
set(text "")
set(QUILLORY_WEB_FONTS "")
if(FONTS)
  file(GLOB faces RELATIVE "${FONTS}" "${FONTS}/*.ttf" "${FONTS}/*.otf" "${FONTS}/*.ttc")
  list(SORT faces)
  foreach(f IN LISTS faces)
    list(APPEND FILES "${FONTS}/${f}")
    string(APPEND QUILLORY_WEB_FONTS "${QUILLORY_WEB_FONTS_SEP}'fonts/${f}'")
    set(QUILLORY_WEB_FONTS_SEP ", ")
  endforeach()
endif()
foreach(f IN LISTS FILES)
  file(SHA256 "${f}" h)
  string(APPEND text "${h}")
endforeach()
string(SHA256 QUILLORY_WEB_BUILD "${text}")
string(SUBSTRING "${QUILLORY_WEB_BUILD}" 0 16 QUILLORY_WEB_BUILD)
configure_file("${SRC}" "${OUT}" @ONLY)
