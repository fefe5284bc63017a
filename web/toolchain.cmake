# The web build: Debian's emscripten, with the libraries scripts/web-deps built from Debian's
# sources. QUILLORY_WEB_DEPS (cache variable or environment) names that folder; scripts/web sets it.
if(NOT QUILLORY_WEB_DEPS AND DEFINED ENV{QUILLORY_WEB_DEPS})
  set(QUILLORY_WEB_DEPS "$ENV{QUILLORY_WEB_DEPS}")
endif()
if(NOT QUILLORY_WEB_DEPS OR NOT EXISTS "${QUILLORY_WEB_DEPS}/.complete")
  message(FATAL_ERROR "the web build needs its libraries: run  QUILLORY_WEB_DEPS=$(bash scripts/web-deps)  first "
                      "(or build with bash scripts/web)")
endif()
set(QUILLORY_WEB_DEPS "${QUILLORY_WEB_DEPS}" CACHE PATH "The libraries of the web build (scripts/web-deps)")

find_file(QUILLORY_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
          PATHS /usr/share/emscripten/cmake/Modules/Platform "$ENV{EMSDK}/upstream/emscripten/cmake/Modules/Platform"
          NO_DEFAULT_PATH REQUIRED)
include("${QUILLORY_EMSCRIPTEN_TOOLCHAIN}")

# Before the compiler's own folder, whose SDL2 files would pull in the downloading "port".
list(PREPEND CMAKE_FIND_ROOT_PATH "${QUILLORY_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${QUILLORY_WEB_DEPS}")
set(ICU_ROOT "${QUILLORY_WEB_DEPS}")

# The standard headers that library lacks (web/include), whose coroutines are still the
# experimental ones. Clang 14 turns a coroutine's hand-over to the next one into a tail call, which
# WebAssembly has as the tail-call feature (Chrome 112, Firefox 121, Safari 18.2 and later).
set(CMAKE_CXX_FLAGS_INIT "-isystem ${CMAKE_CURRENT_LIST_DIR}/include -Wno-deprecated-experimental-coroutine -mtail-call")
set(CMAKE_C_FLAGS_INIT "-mtail-call")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mtail-call")
