# tw_add_resources(TARGET SCRIPT [INCLUDE_DIRS dirs...] [DEPENDS files...])
#
# Compiles the resource script SCRIPT with tw-rc at build time and adds the generated
# source to TARGET, which must be the program (an executable): the generated code
# registers the resources from a static initialiser, which a static library could drop.
# The compiler lists every file the script reads (headers, bitmaps, icons) in a depfile,
# so editing any of them recompiles the resources; DEPENDS adds further files by hand.
# Relative paths are taken from the calling CMakeLists.txt's folder.
#
# Every script and its include folders are also listed, one a line separated by tabs, in
# ${CMAKE_BINARY_DIR}/rc-scripts.txt, for the test that compiles them with another
# resource compiler as well.
file(WRITE "${CMAKE_BINARY_DIR}/rc-scripts.txt" "")
function(tw_add_resources target script)
  cmake_parse_arguments(PARSE_ARGV 2 _twrc "" "" "INCLUDE_DIRS;DEPENDS")
  if(_twrc_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tw_add_resources: unexpected arguments ${_twrc_UNPARSED_ARGUMENTS}")
  endif()
  get_filename_component(_script "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(_name "${_script}" NAME_WE)
  set(_output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${_name}_resources.cpp")
  set(_depfile "${CMAKE_CURRENT_BINARY_DIR}/${target}_${_name}_resources.d")
  set(_include_args)
  set(_listed "${_script}")
  foreach(_dir IN LISTS _twrc_INCLUDE_DIRS)
    get_filename_component(_dir "${_dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND _include_args -I "${_dir}")
    string(APPEND _listed "\t${_dir}")
  endforeach()
  file(APPEND "${CMAKE_BINARY_DIR}/rc-scripts.txt" "${_listed}\n")
  set(_depends)
  foreach(_file IN LISTS _twrc_DEPENDS)
    get_filename_component(_file "${_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND _depends "${_file}")
  endforeach()
  add_custom_command(
    OUTPUT "${_output}"
    COMMAND tw-rc ${_include_args} --depfile "${_depfile}" -o "${_output}" "${_script}"
    DEPENDS tw-rc "${_script}" ${_depends}
    DEPFILE "${_depfile}"
    COMMENT "Compiling resources ${_name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${_output}")
  target_link_libraries(${target} PRIVATE tw_platform_resources)
endfunction()
