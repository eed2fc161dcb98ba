# Windows resources of a program: the application icon and a version record with
# the project's version. The icon is drawn at build time from the application's
# drawing (packaging/io.github.sheetwise.svg) where the source tree has it, else
# from the stand-in drawing inside make_icon.py.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(SHEETWISE_ICON_FILE "${CMAKE_BINARY_DIR}/sheetwise.ico")
set(_sheetwise_drawing "${PROJECT_SOURCE_DIR}/packaging/io.github.sheetwise.svg")
if(EXISTS "${_sheetwise_drawing}")
  set(_sheetwise_icon_inputs "${_sheetwise_drawing}")
else()
  set(_sheetwise_icon_inputs "")
endif()
add_custom_command(OUTPUT "${SHEETWISE_ICON_FILE}"
  COMMAND Python3::Interpreter "${CMAKE_CURRENT_LIST_DIR}/make_icon.py" "${SHEETWISE_ICON_FILE}" ${_sheetwise_icon_inputs}
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/make_icon.py" ${_sheetwise_icon_inputs}
  COMMENT "Drawing the application icon")
add_custom_target(sheetwise_icon DEPENDS "${SHEETWISE_ICON_FILE}")

# Adds the icon and a version record describing `target` as `description`.
function(sheetwise_add_windows_resources target description)
  set(SHEETWISE_TARGET ${target})
  set(SHEETWISE_DESCRIPTION "${description}")
  set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  set(numbers "")
  foreach(i RANGE 0 3)
    list(LENGTH parts count)
    set(n 0)
    if(i LESS count)
      list(GET parts ${i} n)
    endif()
    if(n STREQUAL "")
      set(n 0)
    endif()
    list(APPEND numbers ${n})
  endforeach()
  string(REPLACE ";" "," SHEETWISE_VERSION_COMMAS "${numbers}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows_resources.rc.in" "${rc}" @ONLY)
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${SHEETWISE_ICON_FILE}")
  target_sources(${target} PRIVATE "${rc}")
  add_dependencies(${target} sheetwise_icon)
endfunction()
