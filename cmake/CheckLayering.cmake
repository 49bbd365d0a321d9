cmake_policy(SET CMP0057 NEW)
# Checks that every include of "TarvoCore/..." inside TarvoCore/ names its own
# unit or a unit below it, as the units file written at configure time lists
# them. Run as: cmake -DSOURCE_DIR=<root> -DUNITS_FILE=<file> -P CheckLayering.cmake
# Fails with one line per include that runs up, or across, the layers.
include("${UNITS_FILE}")

# The unit of a path below TarvoCore/: the unit whose folder is the longest
# prefix of it (an excluded subfolder is a unit of its own, so it wins).
function(unit_of path out)
  set(best "")
  set(best_length -1)
  foreach(unit IN LISTS TARVO_LAYER_UNITS)
    set(dir "TarvoCore/${TARVO_LAYER_DIR_${unit}}/")
    string(LENGTH "${dir}" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL dir AND length GREATER best_length)
      set(best "${unit}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/TarvoCore/*.hpp" "${SOURCE_DIR}/TarvoCore/*.cpp" "${SOURCE_DIR}/TarvoCore/*.h")
set(faults "")
foreach(source IN LISTS sources)
  unit_of("${source}" unit)
  if(unit STREQUAL "")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"TarvoCore/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"(TarvoCore/[^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    unit_of("${included}" target)
    if(target STREQUAL "" OR target STREQUAL unit)
      continue()
    endif()
    if(NOT target IN_LIST TARVO_LAYER_BELOW_${unit})
      list(APPEND faults "${source} (unit ${unit}) includes ${included} of unit ${target}, which is not below it")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes that run up the layers:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "Checked the includes of ${count} files.")
