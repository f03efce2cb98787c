# tw_add_artwork(TARGET OUTPUT_DIR dir SOURCES sources... [SHEET sheet.png])
#
# Turns each artwork source NAME.art (for example on.bmp.art, tuner.ico.art) into
# OUTPUT_DIR/NAME with tw-art at build time, and optionally draws a contact sheet of all of
# them at 3x zoom. TARGET is a custom target, built by default, that makes every file.
# Its properties TW_ARTWORK_DIR and TW_ARTWORK_FILES name the folder and the files, so that
# a resource script can say `105 BITMAP "on.bmp"`:
#
#   get_target_property(art_dir tw_artwork TW_ARTWORK_DIR)
#   get_target_property(art_files tw_artwork TW_ARTWORK_FILES)
#   tw_add_resources(program tuner.rc INCLUDE_DIRS ${art_dir} DEPENDS ${art_files})
#   add_dependencies(program tw_artwork)
#
# Relative paths are taken from the calling CMakeLists.txt's folder.
function(tw_add_artwork target)
  cmake_parse_arguments(PARSE_ARGV 1 _twart "" "OUTPUT_DIR;SHEET" "SOURCES")
  if(_twart_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tw_add_artwork: unexpected arguments ${_twart_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT _twart_OUTPUT_DIR)
    message(FATAL_ERROR "tw_add_artwork: OUTPUT_DIR is required")
  endif()
  get_filename_component(_dir "${_twart_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  file(MAKE_DIRECTORY "${_dir}")

  set(_sources)
  set(_outputs)
  foreach(_source IN LISTS _twart_SOURCES)
    get_filename_component(_source "${_source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(_name "${_source}" NAME)
    if(NOT _name MATCHES "^(.+\\.(bmp|ico))\\.art$")
      message(FATAL_ERROR "tw_add_artwork: ${_source} must be named NAME.bmp.art or NAME.ico.art")
    endif()
    set(_output "${_dir}/${CMAKE_MATCH_1}")
    add_custom_command(
      OUTPUT "${_output}"
      COMMAND tw-art -o "${_output}" "${_source}"
      DEPENDS tw-art "${_source}"
      COMMENT "Drawing ${CMAKE_MATCH_1}"
      VERBATIM)
    list(APPEND _sources "${_source}")
    list(APPEND _outputs "${_output}")
  endforeach()

  set(_all ${_outputs})
  if(_twart_SHEET)
    get_filename_component(_sheet "${_twart_SHEET}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    add_custom_command(
      OUTPUT "${_sheet}"
      COMMAND tw-art --sheet "${_sheet}" ${_sources}
      DEPENDS tw-art ${_sources}
      COMMENT "Drawing the artwork contact sheet"
      VERBATIM)
    list(APPEND _all "${_sheet}")
  endif()

  add_custom_target(${target} ALL DEPENDS ${_all})
  set_target_properties(${target} PROPERTIES
    TW_ARTWORK_DIR "${_dir}"
    TW_ARTWORK_FILES "${_outputs}")
endfunction()
