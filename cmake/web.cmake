# The browser build: the game compiled to WebAssembly with emscripten, configured with its
# toolchain file (make web). It writes a static, self-contained folder, MOTHLIGHT_WEB_DIR
# (docs/web.md); objects and the preloaded package's staging stay in the build tree.
set(MOTHLIGHT_WEB_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "The folder the browser build is served from")
set(MOTHLIGHT_FONT_DIR /usr/share/fonts/truetype/vlgothic CACHE PATH "Where fonts-vlgothic keeps its faces")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The font and compression tools need Debian's python3-fonttools and python3-brotli, which a
# python3 of its own (pyenv, a venv) may not see.
set(MOTHLIGHT_TOOL_PYTHON ${Python3_EXECUTABLE})
foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
  execute_process(COMMAND ${candidate} -c "import fontTools, brotli" RESULT_VARIABLE missing
                  OUTPUT_QUIET ERROR_QUIET)
  if(missing EQUAL 0)
    set(MOTHLIGHT_TOOL_PYTHON ${candidate})
    break()
  endif()
endforeach()
# Without a build type emcc would compile unoptimised; `make web` chooses -O2 with assertions.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "The browser build's optimisation" FORCE)
endif()

# Debian's emscripten finds its node modules only here when another node comes first.
set(MOTHLIGHT_NODE_PATH /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  string(APPEND MOTHLIGHT_NODE_PATH ":$ENV{NODE_PATH}")
endif()

# Only the header-only libraries the code uses, never all of /usr/include.
find_path(MOTHLIGHT_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT MOTHLIGHT_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann-json3-dev is missing (make deps)")
endif()
set(MOTHLIGHT_SYSINCLUDE ${CMAKE_BINARY_DIR}/sysinclude)
file(MAKE_DIRECTORY ${MOTHLIGHT_SYSINCLUDE})
file(CREATE_LINK ${MOTHLIGHT_JSON_INCLUDE}/nlohmann ${MOTHLIGHT_SYSINCLUDE}/nlohmann SYMBOLIC)

# Exceptions are WebAssembly's own, not the JavaScript emulation.
add_compile_options(-fwasm-exceptions)
# Source paths in messages read as in the repository, not as on the machine that built them.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
add_link_options(-fwasm-exceptions)

set(MOTHLIGHT_WEB_ENGINE_SOURCES ${MOTHLIGHT_ENGINE_SOURCES})
set(MOTHLIGHT_WEB_APP_SOURCES ${MOTHLIGHT_APP_SOURCES} ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
foreach(pattern ${MOTHLIGHT_DESKTOP_ONLY})
  list(FILTER MOTHLIGHT_WEB_ENGINE_SOURCES EXCLUDE REGEX "${pattern}")
  list(FILTER MOTHLIGHT_WEB_APP_SOURCES EXCLUDE REGEX "${pattern}")
endforeach()

# Object libraries: the game is linked whole, as on the desktop every component is there.
add_library(mothlight_engine OBJECT ${MOTHLIGHT_WEB_ENGINE_SOURCES} ${MOTHLIGHT_WEB_BACKEND_SOURCES})
target_include_directories(mothlight_engine PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(mothlight_engine SYSTEM PUBLIC ${MOTHLIGHT_SYSINCLUDE})
target_compile_definitions(mothlight_engine PUBLIC MOTHLIGHT_WEB=1 MOTHLIGHT_SOURCE_DIR="/")
target_compile_options(mothlight_engine PRIVATE ${MOTHLIGHT_WARNINGS})
target_precompile_headers(mothlight_engine PRIVATE ${MOTHLIGHT_PCH})

add_library(mothlight_game OBJECT ${MOTHLIGHT_GAME_SOURCES})
target_compile_options(mothlight_game PRIVATE ${MOTHLIGHT_WARNINGS})
target_link_libraries(mothlight_game PUBLIC mothlight_engine)
target_precompile_headers(mothlight_game REUSE_FROM mothlight_engine)

# The content folder the page plays (make web CONTENT=DIR for another room).
set(MOTHLIGHT_CONTENT_DIR "${CMAKE_SOURCE_DIR}/content" CACHE PATH "The content folder the browser build plays")

# The C++ side's share of the content, and the picture sizes and sound lengths it asks about;
# pictures and sounds stay files the browser fetches and decodes itself.
file(GLOB_RECURSE MOTHLIGHT_CONTENT_FILES CONFIGURE_DEPENDS ${MOTHLIGHT_CONTENT_DIR}/*)
set(MOTHLIGHT_WEB_DATA ${CMAKE_BINARY_DIR}/data)
set(MOTHLIGHT_WEB_DATA_STAMP ${CMAKE_BINARY_DIR}/data.stamp)
add_custom_command(OUTPUT ${MOTHLIGHT_WEB_DATA_STAMP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web_content.py ${MOTHLIGHT_CONTENT_DIR}
          ${MOTHLIGHT_WEB_DATA} ${MOTHLIGHT_WEB_DIR}/content
  COMMAND ${CMAKE_COMMAND} -E touch ${MOTHLIGHT_WEB_DATA_STAMP}
  DEPENDS ${MOTHLIGHT_CONTENT_FILES} ${CMAKE_SOURCE_DIR}/tools/web_content.py
  COMMENT "Splitting the content into the preloaded package and the served pictures and sounds"
  VERBATIM)
add_custom_target(mothlight_web_content DEPENDS ${MOTHLIGHT_WEB_DATA_STAMP})

set(MOTHLIGHT_WEB_SRC ${CMAKE_SOURCE_DIR}/src/engine/backend/web)
set(MOTHLIGHT_JS_LIBRARY ${MOTHLIGHT_WEB_SRC}/library.js)
add_executable(mothlight ${MOTHLIGHT_WEB_APP_SOURCES})
target_compile_options(mothlight PRIVATE ${MOTHLIGHT_WARNINGS})
target_link_libraries(mothlight PRIVATE mothlight_game mothlight_engine)
target_precompile_headers(mothlight PRIVATE ${MOTHLIGHT_PCH})
# A script and its module, no HTML shell: the page is index.html, written by hand.
target_link_options(mothlight PRIVATE
  --no-entry -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sENVIRONMENT=web
  -sEXIT_RUNTIME=0 -sFILESYSTEM=1 -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,FS
  -sEXPORTED_FUNCTIONS=_malloc,_free
  "SHELL:--js-library ${MOTHLIGHT_JS_LIBRARY}"
  "SHELL:--preload-file ${MOTHLIGHT_WEB_DATA}@/content")
set_target_properties(mothlight PROPERTIES
  LINK_DEPENDS "${MOTHLIGHT_JS_LIBRARY};${MOTHLIGHT_WEB_DATA_STAMP}"
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${MOTHLIGHT_NODE_PATH}")
add_dependencies(mothlight mothlight_web_content)

# Every file of the served folder that is not the game itself. A tool that rewrites one file
# on its way (a font subset, a compressed copy) replaces its copy command here.
set(MOTHLIGHT_WEB_FILES)
function(mothlight_web_file source destination)
  add_custom_command(OUTPUT ${MOTHLIGHT_WEB_DIR}/${destination}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${MOTHLIGHT_WEB_DIR}/${destination}
    DEPENDS ${source}
    VERBATIM)
  set(MOTHLIGHT_WEB_FILES ${MOTHLIGHT_WEB_FILES} ${MOTHLIGHT_WEB_DIR}/${destination} PARENT_SCOPE)
endfunction()
# emcc names the package after the path it writes to: the game is linked in the build tree, so
# no path of this machine ends up in the served script, and copied from there.
set(MOTHLIGHT_GAME_FILES)
foreach(name mothlight.js mothlight.wasm mothlight.data)
  list(APPEND MOTHLIGHT_GAME_FILES ${MOTHLIGHT_WEB_DIR}/${name})
endforeach()
add_custom_command(OUTPUT ${MOTHLIGHT_GAME_FILES}
  COMMAND ${CMAKE_COMMAND} -E copy mothlight.js mothlight.wasm mothlight.data ${MOTHLIGHT_WEB_DIR}
  DEPENDS mothlight
  WORKING_DIRECTORY $<TARGET_FILE_DIR:mothlight>
  VERBATIM)
list(APPEND MOTHLIGHT_WEB_FILES ${MOTHLIGHT_GAME_FILES})
# index.html and sw.js are written by the stamp below.
foreach(name page.js manifest.webmanifest icon.svg icon-192.png icon-512.png)
  mothlight_web_file(${MOTHLIGHT_WEB_SRC}/${name} ${name})
endforeach()
# Each face cut to the characters the game writes (the content's texts and the C++ sources'
# strings), as WOFF2; it fails when a text has a character neither face holds.
file(GLOB_RECURSE MOTHLIGHT_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp
     ${CMAKE_SOURCE_DIR}/src/*.h)
set(MOTHLIGHT_WEB_FONTS ${MOTHLIGHT_WEB_DIR}/fonts/VL-Gothic-Regular.woff2
    ${MOTHLIGHT_WEB_DIR}/fonts/VL-PGothic-Regular.woff2)
add_custom_command(OUTPUT ${MOTHLIGHT_WEB_FONTS}
  COMMAND ${MOTHLIGHT_TOOL_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_fonts.py ${MOTHLIGHT_CONTENT_DIR}
          ${CMAKE_SOURCE_DIR}/src ${MOTHLIGHT_FONT_DIR} ${MOTHLIGHT_WEB_DIR}/fonts
  DEPENDS ${MOTHLIGHT_CONTENT_FILES} ${MOTHLIGHT_TEXT_SOURCES} ${CMAKE_SOURCE_DIR}/tools/web_fonts.py
  COMMENT "Cutting the faces to the characters the game writes"
  VERBATIM)
list(APPEND MOTHLIGHT_WEB_FILES ${MOTHLIGHT_WEB_FONTS})

# The whole folder. Steps over the finished folder attach to this target as POST_BUILD
# commands; they run after the game, the content and every file above are in place.
add_custom_target(mothlight_web ALL DEPENDS ${MOTHLIGHT_WEB_FILES})
add_dependencies(mothlight_web mothlight mothlight_web_content)
# Once every file is in place: the page and the service worker stamped with the build's
# version, then the compressed copies beside every compressible file (both tools rewrite only
# what changed).
add_custom_command(TARGET mothlight_web POST_BUILD
  COMMAND ${MOTHLIGHT_TOOL_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_stamp.py ${MOTHLIGHT_WEB_DIR}
          ${MOTHLIGHT_WEB_SRC} ${MOTHLIGHT_CONTENT_DIR}
  COMMAND ${MOTHLIGHT_TOOL_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web_compress.py ${MOTHLIGHT_WEB_DIR}
  VERBATIM)
