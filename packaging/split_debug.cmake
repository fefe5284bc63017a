# Run when the program is installed (cmake --install, the package): splits its debugging
# symbols into a file of their own under DEBUG_ROOT (usr/lib/debug/.build-id/XX/YYYY.debug,
# the quillory-dbgsym package's contents), strips the installed program as Debian does and
# links it to that file.
#   BIN  the installed program   DEBUG_ROOT  where the debug file goes   OBJCOPY, READELF
#   KEEP_DEBUG_ROOT  keep what DEBUG_ROOT holds (a second program of the same package)
execute_process(COMMAND ${READELF} -n ${BIN} OUTPUT_VARIABLE notes RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
  message(FATAL_ERROR "no build id in ${BIN}")
endif()
set(debug "${DEBUG_ROOT}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")
# The first program installed starts the folder afresh; the ones after it add to it.
if(NOT KEEP_DEBUG_ROOT)
  file(REMOVE_RECURSE "${DEBUG_ROOT}")
endif()
get_filename_component(debug_dir "${debug}" DIRECTORY)
file(MAKE_DIRECTORY "${debug_dir}")
foreach(step "--only-keep-debug;--compress-debug-sections;${BIN};${debug}"
             "--strip-unneeded;--remove-section=.comment;--remove-section=.note;${BIN}"
             "--add-gnu-debuglink=${debug};${BIN}")
  execute_process(COMMAND ${OBJCOPY} ${step} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objcopy ${step} failed")
  endif()
endforeach()
file(CHMOD "${debug}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
