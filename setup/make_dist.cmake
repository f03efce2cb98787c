# Lays out the distributable folder: the setup launcher, the application manager, the
# payload and the Setup.ini that names it. Run by the `dist` target at build time:
#
#   cmake -DDIST_DIR=dir -DLAUNCHER=file -DAPPMGR=file [-DTUNER=file] [-DHELP=file]
#         [-DICON=file.png] [-DDESKTOP=file] [-DVERSION=x.y] -P make_dist.cmake
#
# The payload is whatever of the tuner, its help file and its icon exists when this runs,
# so pieces that are written later join the folder by themselves. The desktop entry goes
# only with the tuner: a menu entry that starts nothing is worse than none. Setup.ini lists
# exactly the files laid out, since the manager refuses a list with a missing file.
# Nothing in DIST_DIR is deleted; files already there with the same content are left alone.
cmake_minimum_required(VERSION 3.25)

foreach(_required DIST_DIR LAUNCHER APPMGR)
  if(NOT ${_required})
    message(FATAL_ERROR "make_dist: ${_required} is required")
  endif()
endforeach()
if(NOT VERSION)
  set(VERSION 1.0)
endif()

function(_tw_dist_copy source name)
  get_filename_component(_folder "${DIST_DIR}/${name}" DIRECTORY)
  file(MAKE_DIRECTORY "${_folder}")
  file(COPY_FILE "${source}" "${DIST_DIR}/${name}" ONLY_IF_DIFFERENT RESULT _result)
  if(_result)
    message(FATAL_ERROR "make_dist: cannot copy ${source}: ${_result}")
  endif()
endfunction()

# Where the icon goes under the prefix: the theme folder of its size when it is square,
# otherwise the plain pixmap folder, which desktops search as well.
function(_tw_dist_icon_destination png out)
  file(READ "${png}" _head HEX LIMIT 24)
  string(SUBSTRING "${_head}" 0 16 _signature)
  if(NOT _signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "make_dist: ${png} is not a PNG file")
  endif()
  string(SUBSTRING "${_head}" 32 8 _width)
  string(SUBSTRING "${_head}" 40 8 _height)
  math(EXPR _width "0x${_width}")
  math(EXPR _height "0x${_height}")
  if(_width EQUAL _height)
    set(${out} "share/icons/hicolor/${_width}x${_height}/apps/tonewise.png" PARENT_SCOPE)
  else()
    set(${out} "share/pixmaps/tonewise.png" PARENT_SCOPE)
  endif()
endfunction()

foreach(_program LAUNCHER APPMGR)
  if(NOT EXISTS "${${_program}}")
    message(FATAL_ERROR "make_dist: ${${_program}} has not been built")
  endif()
endforeach()
_tw_dist_copy("${LAUNCHER}" tonewise-setup)
_tw_dist_copy("${APPMGR}" tonewise-appmgr)

set(_files "")
if(TUNER AND EXISTS "${TUNER}")
  _tw_dist_copy("${TUNER}" tonewise)
  string(APPEND _files "bin/tonewise=tonewise\n")
  if(DESKTOP AND EXISTS "${DESKTOP}")
    _tw_dist_copy("${DESKTOP}" tonewise.desktop)
    string(APPEND _files "share/applications/tonewise.desktop=tonewise.desktop\n")
  endif()
else()
  message(WARNING "make_dist: the tuner program is not built yet; the folder holds no tuner")
endif()
if(HELP AND EXISTS "${HELP}")
  _tw_dist_copy("${HELP}" BrightmoorTonewise.htc)
  string(APPEND _files "share/tonewise/BrightmoorTonewise.htc=BrightmoorTonewise.htc\n")
endif()
if(ICON AND EXISTS "${ICON}")
  _tw_dist_icon_destination("${ICON}" _icon_destination)
  _tw_dist_copy("${ICON}" tonewise.png)
  string(APPEND _files "${_icon_destination}=tonewise.png\n")
endif()

if(_files STREQUAL "")
  message(FATAL_ERROR "make_dist: nothing to install: neither the tuner, its help file nor its icon exists")
endif()

file(CONFIGURE OUTPUT "${DIST_DIR}/Setup.ini" CONTENT
"; What tonewise-appmgr installs: destination under the prefix = file beside this one.
[Application]
Name=Tonewise
Version=@VERSION@

[Files]
@_files@" @ONLY)
message(STATUS "Distributable folder: ${DIST_DIR}")
