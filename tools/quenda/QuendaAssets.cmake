# The images of the kit's resource bundle and the application's cursor image:
# tools/quenda/ builds the program that draws them, and the build runs it into
# the resource folder of the build tree (installed with the other resources),
# where the kit's bundle lookup finds "Quenda_Quenda.bundle". The bundle's
# "Colors.json" is a file of resources/.
add_executable(tarvo_quenda_assets "${CMAKE_SOURCE_DIR}/tools/quenda/QuendaAssetTool.cpp")
target_include_directories(tarvo_quenda_assets PRIVATE "${CMAKE_SOURCE_DIR}")
tarvo_link_units(tarvo_quenda_assets PRIVATE image)

set(TARVO_QUENDA_ASSET_IMAGES
  qui-button qui-button-down qui-button-selected
  qui-checkbox qui-checkbox-down qui-checkbox-mixed qui-checkbox-mixed-down qui-checkbox-on qui-checkbox-on-down
  qui-checkerboard qui-checkerboard-small qui-combobox qui-combobox-up
  qui-customslider-handle qui-customslider-handle-down qui-customslider-on
  qui-popdown qui-popdown-down qui-popup qui-popup-down qui-popup-tool qui-popup-tool-down
  qui-searchfield qui-searchfield-focus
  qui-slider qui-slider-alley qui-slider-handle qui-slider-handle-down qui-slider-handle-multi
  qui-textfield qui-textfield-error qui-textfield-expression qui-textfield-focus qui-textfield-tableheader
  qui-window-tab qui-window-tab-down qui-window-tab-selected
  corner-tool-background corner-tool-background-down corner-tool-background-selected corner-tool-more
  cursor-trackingslider
  organiser-icon-disclose organiser-icon-disclose-open organiser-icon-star organiser-icon-star-empty
  organiser-navbar-back organiser-navbar-back-down
  properties-table-add properties-table-add-down properties-tableheader-overflow properties-tableheader-overflow-down
  window-dravik)
set(TARVO_QUENDA_ASSET_OUTPUTS "${TARVO_RESOURCE_DIR}/cursor-cycle.png")
foreach(image IN LISTS TARVO_QUENDA_ASSET_IMAGES)
  list(APPEND TARVO_QUENDA_ASSET_OUTPUTS
    "${TARVO_RESOURCE_DIR}/Quenda_Quenda.bundle/Images/${image}.png"
    "${TARVO_RESOURCE_DIR}/Quenda_Quenda.bundle/Images/${image}@2x.png")
endforeach()
add_custom_command(OUTPUT ${TARVO_QUENDA_ASSET_OUTPUTS}
  COMMAND tarvo_quenda_assets "${TARVO_RESOURCE_DIR}"
  DEPENDS tarvo_quenda_assets
  COMMENT "Drawing the kit's bundle images" VERBATIM)
add_custom_target(tarvo_quenda_asset_resources ALL DEPENDS ${TARVO_QUENDA_ASSET_OUTPUTS})
add_dependencies(tarvo_resources tarvo_quenda_asset_resources)
