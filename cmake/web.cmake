# The browser build: the same target names the desktop build gets from Debian's packages,
# made from the static libraries tools/web/deps.sh builds into SLATE_WEB_DEPS.
set(SLATE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built by tools/web/deps.sh")
set(_inc "${SLATE_WEB_DEPS}/include")
set(_lib "${SLATE_WEB_DEPS}/lib")

function(slate_web_target target)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;DEFINES;DEPENDS" ${ARGN})
  set(_files)
  foreach(l ${W_LIBS})
    unset(_found CACHE)
    find_library(_found NAMES ${l} PATHS "${_lib}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT _found)
      message(FATAL_ERROR "${l} not found in ${_lib}: run tools/web/deps.sh (./build-web does)")
    endif()
    list(APPEND _files "${_found}")
    unset(_found CACHE)
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(_includes "${_inc}")
  foreach(i ${W_INCLUDES})
    list(APPEND _includes "${_inc}/${i}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_includes}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_includes}"
    INTERFACE_LINK_LIBRARIES "${_files};${W_DEPENDS}"
    INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
endfunction()

slate_web_target(SDL2::SDL2 LIBS SDL2 INCLUDES SDL2)
slate_web_target(slate_web_zlib LIBS z)
slate_web_target(slate_web_freetype LIBS freetype INCLUDES freetype2 DEPENDS slate_web_zlib)
slate_web_target(slate_web_harfbuzz LIBS harfbuzz INCLUDES harfbuzz DEPENDS slate_web_freetype)
slate_web_target(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf INCLUDES SDL2 DEPENDS "slate_web_harfbuzz;slate_web_freetype;SDL2::SDL2")
slate_web_target(slate_web_png LIBS png16 DEPENDS slate_web_zlib)
slate_web_target(SDL2_image::SDL2_image LIBS SDL2_image INCLUDES SDL2 DEPENDS "slate_web_png;SDL2::SDL2")
slate_web_target(slate_web_vorbis LIBS vorbisfile vorbis ogg)
slate_web_target(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer INCLUDES SDL2 DEPENDS "slate_web_vorbis;SDL2::SDL2")
slate_web_target(box2d::box2d LIBS box2d)
slate_web_target(SQLite::SQLite3 LIBS sqlite3)
slate_web_target(SQLiteCpp LIBS SQLiteCpp DEPENDS SQLite::SQLite3)
# Header-only in the page: no compiled spdlog or fmt to link.
slate_web_target(spdlog::spdlog DEFINES "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
slate_web_target(nlohmann_json::nlohmann_json)
set(TWEENY_INCLUDE_DIR "${_inc}")
add_library(tweeny INTERFACE)
target_include_directories(tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})
# TinyGLTF is one header (Debian's -dev package); the desktop links Debian's compiled copy, the
# page compiles the implementation once here. Our loader decodes no pictures inside a model,
# so its picture codecs stay out.
set(_gltf_impl "${CMAKE_BINARY_DIR}/tiny_gltf_impl.cpp")
file(CONFIGURE OUTPUT "${_gltf_impl}" CONTENT "#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n")
add_library(slate_web_tinygltf STATIC "${_gltf_impl}")
target_include_directories(slate_web_tinygltf SYSTEM PUBLIC "${_inc}")
target_compile_definitions(slate_web_tinygltf PUBLIC TINYGLTF_NO_STB_IMAGE TINYGLTF_NO_STB_IMAGE_WRITE)
target_link_libraries(slate_web_tinygltf PRIVATE nlohmann_json::nlohmann_json)
add_library(TinyGLTF::TinyGLTF ALIAS slate_web_tinygltf)
# The page has no threads and no curl: requests go through the browser (engine/net/web). No
# OpenCV either: the page has no camera (engine/vision/web), so OpenCV_LIBS stays empty.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)

# Tests, benchmarks and native helpers stay on the desktop build.
set(SLATE_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SLATE_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# slate_web_page(TARGET): links TARGET as the page's program (TARGET.html/.js/.wasm) with the
# browser platform files. Content is not linked in: tools/web/assemble.py packs it in packages
# the page loads into /content (engine/platform/web/pre.js).
function(slate_web_page target)
  set(_web "${CMAKE_SOURCE_DIR}/engine/platform/web")
  target_compile_options(${target} PRIVATE -fexceptions)
  target_link_options(${target} PRIVATE
    -fexceptions
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sMINIFY_HTML=0 "--shell-file=${_web}/shell.html" "--pre-js=${_web}/pre.js" "--js-library=${_web}/library_slate.js"
    -lidbfs.js -sFORCE_FILESYSTEM=1
    "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
    -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${_web}/shell.html;${_web}/pre.js;${_web}/library_slate.js")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
endfunction()

# Every C++ file of the page may see an exception go by (SQLiteCpp, nlohmann-json). Routines
# hand over to each other by returning the next coroutine, which WebAssembly does as a tail
# call. Clang 14 finds the coroutine names through the shim in engine/core/coroutine.h and
# says so on every coroutine; that is the shim working, not news.
# Only those required tail calls are made: LLVM 14 also turns an ordinary call in return
# position into one, and when that call takes a struct by value (a Vec3) the copy sits in the
# caller's stack frame, which the tail call has already given back, so the callee reads what
# its own frame wrote there (tween::scaleTo(icon, {1, 1, 1}, ...) grew match-three's new tiles
# to a scale of 0). -fno-optimize-sibling-calls leaves the coroutines' own hand-overs alone.
add_compile_options(-fexceptions -mtail-call -fno-optimize-sibling-calls -Wno-deprecated-experimental-coroutine)
# The page's program is downloaded before its first screen, on a phone's line: it is built for
# size. Emscripten also hands -Oz to wasm-opt at the link (the flags are on the link line).
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_link_options(-mtail-call)
