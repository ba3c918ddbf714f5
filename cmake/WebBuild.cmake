# The browser build (emcmake): the libraries come from the prefix scripts/web/build-deps.sh fills,
# under the target names the native build gets from find_package, so the rest of the build is
# the same. No tests or benchmarks: the browser build is tested in a browser (web/test).
set(GRIDRUN_WEB_DEPS "" CACHE PATH "Prefix holding the web builds of SDL2, SDL2_ttf, FreeType, Box2D and nlohmann-json")
if(NOT EXISTS "${GRIDRUN_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "GRIDRUN_WEB_DEPS (${GRIDRUN_WEB_DEPS}) holds no lib/libSDL2.a: build it with scripts/web/build-deps.sh")
endif()

function(gridrun_web_library target archive)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${GRIDRUN_WEB_DEPS}/lib/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${GRIDRUN_WEB_DEPS}/include;${GRIDRUN_WEB_DEPS}/include/SDL2")
endfunction()

gridrun_web_library(SDL2::SDL2 libSDL2.a)
gridrun_web_library(gridrun_web_freetype libfreetype.a)
gridrun_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a)
set_property(TARGET PkgConfig::SDL2_TTF PROPERTY INTERFACE_LINK_LIBRARIES gridrun_web_freetype)
gridrun_web_library(box2d::box2d libbox2d.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${GRIDRUN_WEB_DEPS}/include")
# A browser without shared memory has no threads: the game runs every thread's work on its own.
add_library(Threads::Threads INTERFACE IMPORTED)

# The text font: the game finds it among the system's fonts; in the browser it rides in the data.
find_file(GRIDRUN_WEB_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT GRIDRUN_WEB_FONT)
  message(FATAL_ERROR "DejaVuSans-Bold.ttf not found: install fonts-dejavu-core")
endif()

# The browser build's libc++ has coroutines only in std::experimental (see platform/core/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Link options of the page's program, set on the gridrun target by the main list.
set(GRIDRUN_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=@${CMAKE_CURRENT_SOURCE_DIR}/web/exported-functions.txt
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency,ccall,UTF8ToString
  -sEXIT_RUNTIME=0
  # JavaScript helpers SDL2's browser code calls; with "$" in their names they must come from a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/library-functions.txt
  -lidbfs.js
  # (SHELL: keeps each option with its argument: CMake drops repeated options otherwise.)
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page.js"
  # The game's data, read from the in-memory file system; the level solutions are for tests only.
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file ${CMAKE_CURRENT_SOURCE_DIR}/data/solutions"
  "SHELL:--preload-file ${GRIDRUN_WEB_FONT}@/data/fonts/DejaVuSans-Bold.ttf")
