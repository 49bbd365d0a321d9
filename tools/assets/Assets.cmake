# The renderer's bundle assets: tools/assets/ builds the program that writes
# them, and the build runs it into the resource folder of the build tree
# (installed with the other resources), where "bundle://Assets/..." finds them. The outputs depend only on the
# program, so a rebuild that leaves it unchanged does not rerun it.
add_executable(tarvo_assets
  "${CMAKE_SOURCE_DIR}/tools/assets/AssetTool.cpp"
  "${CMAKE_SOURCE_DIR}/tools/assets/HudImages.cpp")
tarvo_link_units(tarvo_assets PRIVATE image)

set(TARVO_ASSET_IMAGES
  status-error status-placeholder status-unimplemented command-hover creation-point
  boundingbox-resize-corner boundingbox-resize-side boundingbox-shear boundingbox-rotate
  path-anchor-straight path-anchor-straight-selected path-anchor-curve path-anchor-curve-selected
  path-bezier-handle path-creation-point
  path-continuity path-continuity-0 path-continuity-1 path-continuity-2 path-continuity-conincedent
  path-intersect path-direction path-open-end snap gradient-point gradient-point-selected gradient-end)
set(TARVO_ASSET_OUTPUTS
  "${TARVO_RESOURCE_DIR}/Tables/CoverageMaskTable.msaa128.xz"
  "${TARVO_RESOURCE_DIR}/Tables/NasikThresholdMatrix.png"
  "${TARVO_RESOURCE_DIR}/Tables/BayerThresholdMatrix.png"
  "${TARVO_RESOURCE_DIR}/Tables/BlueNoiseThresholdMatrix.png")
foreach(image IN LISTS TARVO_ASSET_IMAGES)
  list(APPEND TARVO_ASSET_OUTPUTS "${TARVO_RESOURCE_DIR}/Images/${image}.png")
endforeach()
add_custom_command(OUTPUT ${TARVO_ASSET_OUTPUTS}
  COMMAND tarvo_assets "${TARVO_RESOURCE_DIR}"
  DEPENDS tarvo_assets
  COMMENT "Writing the renderer's bundle assets" VERBATIM)
add_custom_target(tarvo_assets_resources ALL DEPENDS ${TARVO_ASSET_OUTPUTS})
add_dependencies(tarvo_resources tarvo_assets_resources)
