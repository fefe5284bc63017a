# After CPack made quillory_<version>_<arch>.deb: the package of its debugging symbols,
# quillory-dbgsym_<version>_<arch>.ddeb, as Debian's own builds make them, from the debug file
# split_debug.cmake left in CPACK_QUILLORY_DBGSYM_ROOT.
set(root "${CPACK_QUILLORY_DBGSYM_ROOT}")
file(GLOB_RECURSE files RELATIVE "${root}" "${root}/usr/lib/debug/*.debug")
if(NOT files)
  message(FATAL_ERROR "no debugging symbols in ${root}: was the program installed?")
endif()
set(out_dir "${CPACK_PACKAGE_DIRECTORY}") # where CPack puts the .deb
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(name "${CPACK_PACKAGE_NAME}")
set(version "${CPACK_PACKAGE_VERSION}")
set(stage "${CPACK_TOPLEVEL_DIRECTORY}/${name}-dbgsym")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}/DEBIAN" "${stage}/usr/share/doc")
file(COPY "${root}/usr" DESTINATION "${stage}")
file(CREATE_LINK "${name}" "${stage}/usr/share/doc/${name}-dbgsym" SYMBOLIC)
set(md5sums "")
set(bytes 0)
set(ids "")
foreach(f IN LISTS files)
  file(MD5 "${root}/${f}" sum)
  string(APPEND md5sums "${sum}  ${f}\n")
  file(SIZE "${root}/${f}" size)
  math(EXPR bytes "${bytes} + ${size}")
  string(REGEX REPLACE ".*/([0-9a-f][0-9a-f])/([0-9a-f]+)\\.debug$" "\\1\\2" id "${f}")
  string(APPEND ids " ${id}")
endforeach()
string(STRIP "${ids}" ids)
math(EXPR kib "(${bytes} + 1023) / 1024")
file(WRITE "${stage}/DEBIAN/md5sums" "${md5sums}")
file(WRITE "${stage}/DEBIAN/control"
     "Package: ${name}-dbgsym\n"
     "Source: ${name}\n"
     "Version: ${version}\n"
     "Auto-Built-Package: debug-symbols\n"
     "Architecture: ${arch}\n"
     "Maintainer: ${CPACK_DEBIAN_PACKAGE_MAINTAINER}\n"
     "Installed-Size: ${kib}\n"
     "Depends: ${name} (= ${version})\n"
     "Section: debug\n"
     "Priority: optional\n"
     "Homepage: ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}\n"
     "Description: debug symbols for ${name}\n"
     "Build-Ids: ${ids}\n")
set(ddeb "${out_dir}/${name}-dbgsym_${version}_${arch}.ddeb")
execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${stage}" "${ddeb}"
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not make ${ddeb}")
endif()
message(STATUS "CPack: - package: ${ddeb} generated.")
