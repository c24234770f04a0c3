# The browser build's libraries (Emscripten): SDL2, SDL2_mixer, Bullet,
# Recast/Detour and SQLite built from Debian's source packages by
# tools/web-libs into FISHING_WEB_PREFIX, linked by path (a -l name could
# pull one of Emscripten's downloading "ports" in), under the same target
# names the native build gets from pkg-config, so the folders' CMake files
# read the same. The header-only libraries (JSON, spdlog with fmt, stb) are
# Debian's installed headers, through a folder that holds only them, never
# the whole of /usr/include.
if(NOT FISHING_WEB_PREFIX)
  message(FATAL_ERROR "FISHING_WEB_PREFIX: the libraries' folder made by tools/web-libs")
endif()
set(P ${FISHING_WEB_PREFIX})
function(web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGV1}"
    INTERFACE_LINK_LIBRARIES "${ARGV2}")
endfunction()
web_library(PkgConfig::SQLITE3 "${P}/include" "${P}/lib/libsqlite3.a")
web_library(PkgConfig::BULLET "${P}/include/bullet"
  "${P}/lib/libBulletDynamics.a;${P}/lib/libBulletCollision.a;${P}/lib/libLinearMath.a")
web_library(PkgConfig::SDL2_MIXER "${P}/include;${P}/include/SDL2" "${P}/lib/libSDL2_mixer.a")
web_library(PkgConfig::SDL2 "${P}/include;${P}/include/SDL2" "${P}/lib/libSDL2.a")
# No GL library yet: the browser build runs undrawn, and its GL entry points
# come from Emscripten's WebGL layer once it draws.
web_library(PkgConfig::EPOXY "" "")
web_library(PkgConfig::EGL "" "")
set(RECAST_INCLUDE_DIR ${P}/include/recastnavigation)
set(RECAST_LIB ${P}/lib/libRecast.a)
set(DETOUR_LIB ${P}/lib/libDetour.a)
set(DETOUR_CROWD_LIB ${P}/lib/libDetourCrowd.a)

set(WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(dir nlohmann spdlog fmt stb)
  file(CREATE_LINK /usr/include/${dir} ${WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()
web_library(nlohmann_json::nlohmann_json "${WEB_HEADERS}" "")
# spdlog and fmt header-only: Debian's compiled copies are for the native build.
web_library(spdlog::spdlog "${WEB_HEADERS}" "")
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;FMT_HEADER_ONLY")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# clang 14 warns on every routine that the coroutine support it finds (under
# std::experimental in libc++ 13) goes away in the next release.
add_compile_options(-Wno-deprecated-experimental-coroutine)
