# Finds the libraries TarvoCore builds on. All come from Debian packages; the
# ExprTk header is brought into the build tree by scripts/setup.sh.

find_package(Threads REQUIRED)
set(Boost_NO_WARN_NEW_VERSIONS ON)
find_package(Boost 1.81 EXACT REQUIRED COMPONENTS iostreams)
find_package(LibXml2 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(LibLZMA REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)

# Libraries without a CMake package of their own on Debian 12 get an imported
# target named Tarvo::<name>.
function(tarvo_pkg_target name module)
  pkg_check_modules(TARVO_PKG_${name} REQUIRED IMPORTED_TARGET ${module})
  add_library(Tarvo::${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(Tarvo::${name} INTERFACE PkgConfig::TARVO_PKG_${name})
endfunction()

tarvo_pkg_target(sodium libsodium)
tarvo_pkg_target(zstd libzstd)
tarvo_pkg_target(lcms2 lcms2)
tarvo_pkg_target(webp "libwebp;libwebpmux;libwebpdemux")
tarvo_pkg_target(freetype freetype2)
tarvo_pkg_target(harfbuzz harfbuzz)
tarvo_pkg_target(fontconfig fontconfig)
tarvo_pkg_target(icu "icu-uc;icu-i18n")

find_library(TARVO_DOUBLE_CONVERSION_LIB double-conversion REQUIRED)
find_path(TARVO_DOUBLE_CONVERSION_INCLUDE double-conversion/double-conversion.h REQUIRED)
add_library(Tarvo::double_conversion UNKNOWN IMPORTED GLOBAL)
set_target_properties(Tarvo::double_conversion PROPERTIES
  IMPORTED_LOCATION "${TARVO_DOUBLE_CONVERSION_LIB}"
  INTERFACE_INCLUDE_DIRECTORIES "${TARVO_DOUBLE_CONVERSION_INCLUDE}")

find_path(TARVO_CLI11_INCLUDE CLI/CLI.hpp REQUIRED)
add_library(Tarvo::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(Tarvo::CLI11 INTERFACE "${TARVO_CLI11_INCLUDE}")

# ExprTk: one header, included by exactly one translation unit. scripts/setup.sh
# brings it into <build>/_deps/exprtk; other build folders of the same checkout
# fall back to the copy in build/.
set(_tarvo_exprtk_default "${CMAKE_BINARY_DIR}/_deps/exprtk")
if(NOT EXISTS "${_tarvo_exprtk_default}/exprtk.hpp" AND EXISTS "${CMAKE_SOURCE_DIR}/build/_deps/exprtk/exprtk.hpp")
  set(_tarvo_exprtk_default "${CMAKE_SOURCE_DIR}/build/_deps/exprtk")
endif()
set(TARVO_EXPRTK_DIR "${_tarvo_exprtk_default}" CACHE PATH "Folder holding exprtk.hpp")
if(NOT EXISTS "${TARVO_EXPRTK_DIR}/exprtk.hpp" AND EXISTS "${_tarvo_exprtk_default}/exprtk.hpp")
  set(TARVO_EXPRTK_DIR "${_tarvo_exprtk_default}" CACHE PATH "Folder holding exprtk.hpp" FORCE)
endif()
if(NOT EXISTS "${TARVO_EXPRTK_DIR}/exprtk.hpp")
  message(FATAL_ERROR "exprtk.hpp not found in ${TARVO_EXPRTK_DIR}: run scripts/setup.sh "
                      "(TARVO_BUILD_DIR=<this build folder> for another folder)")
endif()
add_library(Tarvo::exprtk INTERFACE IMPORTED GLOBAL)
target_include_directories(Tarvo::exprtk SYSTEM INTERFACE "${TARVO_EXPRTK_DIR}")

if(TARVO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(TARVO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
