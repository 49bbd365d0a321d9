# What `cmake --install` puts in place for people who build against TarvoCore:
# the library, the program and the resources, the public headers, a CMake
# package (find_package(TarvoCore CONFIG) -> TarvoCore::TarvoCore) and a
# pkg-config file (tarvocore).

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Headers that only the library's own sources include: they name third-party
# headers that users of the library need not have.
set(TARVO_PRIVATE_HEADERS
  TarvoCore/text/FontDetail.hpp
  # The file layer's implementation behind Serialiser.hpp and Unserialiser.hpp (libxml2).
  TarvoCore/file/ChildElementInserter.hpp
  TarvoCore/file/ChildElementRange.hpp
  TarvoCore/file/MaterialFormat.hpp
  TarvoCore/file/PageFormat.hpp
  TarvoCore/file/RecordFormat.hpp
  TarvoCore/file/SerialiserState.hpp
  TarvoCore/file/UnserialiserState.hpp
  TarvoCore/file/XMLErrorRouting.hpp
  TarvoCore/file/XMLPointers.hpp
)

file(GLOB_RECURSE _tarvo_headers RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/TarvoCore/*.hpp")
list(REMOVE_ITEM _tarvo_headers ${TARVO_PRIVATE_HEADERS})
foreach(header IN LISTS _tarvo_headers)
  get_filename_component(folder "${header}" DIRECTORY)
  install(FILES "${CMAKE_SOURCE_DIR}/${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/${folder}")
endforeach()
install(FILES "${CMAKE_BINARY_DIR}/include/TarvoCore/GeneratedVersion.hpp"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/TarvoCore")

install(TARGETS TarvoCore TarvoCLI
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The build tree's resource folder holds the copied resources and the assets
# that the build generates.
install(DIRECTORY "${TARVO_RESOURCE_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tarvo")

set(TARVO_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/TarvoCore")
configure_package_config_file(cmake/TarvoCoreConfig.cmake.in
  "${CMAKE_BINARY_DIR}/package/TarvoCoreConfig.cmake"
  INSTALL_DESTINATION "${TARVO_PACKAGE_DIR}"
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file("${CMAKE_BINARY_DIR}/package/TarvoCoreConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/package/TarvoCoreConfig.cmake"
              "${CMAKE_BINARY_DIR}/package/TarvoCoreConfigVersion.cmake"
  DESTINATION "${TARVO_PACKAGE_DIR}")

configure_file(cmake/tarvocore.pc.in "${CMAKE_BINARY_DIR}/package/tarvocore.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/package/tarvocore.pc"
  DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
