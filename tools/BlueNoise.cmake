# The blue-noise rank matrix of the ordered dither: generated at build time by
# tools/BlueNoiseGenerator.cpp (fixed seed) into the build tree and compiled
# into the image unit. Included from the root CMakeLists.txt after the image
# unit is declared, since the generated source must belong to a target of the
# same folder.
add_executable(tarvo_blue_noise "${CMAKE_SOURCE_DIR}/tools/BlueNoiseGenerator.cpp")
set(TARVO_BLUE_NOISE_SOURCE "${CMAKE_BINARY_DIR}/generated/image/BlueNoiseThresholdMatrix.cpp")
add_custom_command(OUTPUT "${TARVO_BLUE_NOISE_SOURCE}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated/image"
  COMMAND tarvo_blue_noise "${TARVO_BLUE_NOISE_SOURCE}"
  DEPENDS tarvo_blue_noise
  COMMENT "Generating the blue-noise rank matrix" VERBATIM)
target_sources(tarvo_image PRIVATE "${TARVO_BLUE_NOISE_SOURCE}")
