# ImGui 1.86, compiled from Debian's source archive with the project's flags: Debian's
# libimgui.a has no function sections, so its four objects moved whole and its
# functions could not join the program's code order. The same version, defines and
# stb (libstb-dev) as Debian's libimgui-dev, so it is the same ImGui; the two stb
# parts it uses are compiled from libstb-dev's headers into it (cmake/imgui_stb.c)
# instead of mapping all of libstb.so.
#
# scripts/setup fetches the archive into a cache outside the tree; it is checked
# against its pinned digest here too before anything of it is used.

set(KESTRAVA_IMGUI_ARCHIVE_NAME "imgui_1.86+ds.orig.tar.xz")
set(KESTRAVA_IMGUI_ARCHIVE_SHA256 "0dace0e8e57d298eb6e93af12dc19420cb96330832f6495c733b90aeeef11f64")

if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(imgui_cache_dir "$ENV{XDG_CACHE_HOME}/kestrava")
else()
  set(imgui_cache_dir "$ENV{HOME}/.cache/kestrava")
endif()
set(KESTRAVA_IMGUI_ARCHIVE "${imgui_cache_dir}/${KESTRAVA_IMGUI_ARCHIVE_NAME}" CACHE FILEPATH
    "ImGui's source archive (scripts/setup fetches it)")

if(NOT EXISTS "${KESTRAVA_IMGUI_ARCHIVE}")
  message(FATAL_ERROR "ImGui's source archive ${KESTRAVA_IMGUI_ARCHIVE} is missing: run scripts/setup")
endif()
file(SHA256 "${KESTRAVA_IMGUI_ARCHIVE}" imgui_archive_sha256)
if(NOT imgui_archive_sha256 STREQUAL KESTRAVA_IMGUI_ARCHIVE_SHA256)
  message(FATAL_ERROR "${KESTRAVA_IMGUI_ARCHIVE} has SHA-256 ${imgui_archive_sha256}, not "
                      "${KESTRAVA_IMGUI_ARCHIVE_SHA256}: delete it and run scripts/setup")
endif()

# Unpacked once per build tree; the stamp names the digest it came from.
set(imgui_unpacked "${CMAKE_BINARY_DIR}/imgui-src")
set(imgui_source "${imgui_unpacked}/imgui-1.86")
set(imgui_stamp "${imgui_unpacked}/unpacked-${KESTRAVA_IMGUI_ARCHIVE_SHA256}")
if(NOT EXISTS "${imgui_stamp}")
  file(REMOVE_RECURSE "${imgui_unpacked}")
  file(ARCHIVE_EXTRACT INPUT "${KESTRAVA_IMGUI_ARCHIVE}" DESTINATION "${imgui_unpacked}"
       PATTERNS "imgui-1.86/*.h" "imgui-1.86/*.cpp" "imgui-1.86/misc/cpp/*" "imgui-1.86/backends/imgui_impl_sdl.*"
                "imgui-1.86/LICENSE.txt")
  file(TOUCH "${imgui_stamp}")
endif()

# The code that uses ImGui includes libimgui-dev's headers, as before, so it
# compiles exactly as it did; they must be the archive's, byte for byte.
pkg_check_modules(IMGUI_HEADERS REQUIRED imgui)
set(imgui_installed "${IMGUI_HEADERS_INCLUDEDIR}")
foreach(header imconfig.h imgui.h imgui_internal.h imstb_rectpack.h imstb_textedit.h imstb_truetype.h
               misc/cpp/imgui_stdlib.h backends/imgui_impl_sdl.h)
  cmake_path(GET header FILENAME name)
  set(installed "${imgui_installed}/${name}")
  if(header MATCHES "^backends/")
    set(installed "${imgui_installed}/${header}")
  endif()
  file(SHA256 "${imgui_source}/${header}" archive_sum)
  if(EXISTS "${installed}")
    file(SHA256 "${installed}" installed_sum)
  else()
    set(installed_sum missing)
  endif()
  if(NOT archive_sum STREQUAL installed_sum)
    message(FATAL_ERROR "${installed} is not ImGui 1.86's ${header} from ${KESTRAVA_IMGUI_ARCHIVE_NAME}")
  endif()
endforeach()

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Only the objects the project uses (no demo window, no other back ends).
add_library(imgui STATIC
  ${imgui_source}/imgui.cpp ${imgui_source}/imgui_draw.cpp ${imgui_source}/imgui_tables.cpp
  ${imgui_source}/imgui_widgets.cpp ${imgui_source}/misc/cpp/imgui_stdlib.cpp
  ${imgui_source}/backends/imgui_impl_sdl.cpp ${CMAKE_CURRENT_LIST_DIR}/imgui_stb.c)
target_include_directories(imgui PRIVATE ${imgui_source})
# <imgui/imgui.h> and <imgui.h>, as with Debian's pkg-config file.
target_include_directories(imgui SYSTEM PUBLIC ${IMGUI_HEADERS_INCLUDE_DIRS})
target_compile_definitions(imgui PRIVATE
  IMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION "IMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>"
  IMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION "IMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>")
target_link_libraries(imgui PRIVATE PkgConfig::SDL2 m)
# Debian's level, in every flavour: with ImGui at the Release flavour's -O3 an idle
# settings frame ran 4% more code lines (callgrind).
target_compile_options(imgui PRIVATE -O2)
# ImGui 1.86 ors enums of two types, deprecated since C++20 (Debian built it as C++17).
target_compile_options(imgui PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-enum-enum-conversion>)
