# Installs the build into a fresh prefix and checks what the desktop needs is there and valid.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
set(id example.quennard_orbelline.Orbelline)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${log}")
endif()

set(expected
  bin/orbelline
  share/applications/${id}.desktop
  share/metainfo/${id}.metainfo.xml
  share/mime/packages/${id}.xml)
foreach(side 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${side}x${side}/apps/${id}.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
  message(STATUS "installed: ${file}")
endforeach()

# Each icon is a PNG of its folder's size (width and height from the IHDR chunk).
foreach(side 16 22 24 32 48 64 128 256)
  file(READ "${PREFIX}/share/icons/hicolor/${side}x${side}/apps/${id}.png" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 magic)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR want "${side}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" want "${want}")
  string(LENGTH "${want}" length)
  math(EXPR pad "8 - ${length}")
  string(REPEAT "0" ${pad} zeros)
  if(NOT magic STREQUAL "89504e470d0a1a0a" OR NOT width STREQUAL "${zeros}${want}"
     OR NOT height STREQUAL "${zeros}${want}")
    message(FATAL_ERROR "icon ${side}x${side} is not a ${side} by ${side} PNG (${header})")
  endif()
endforeach()

# The entry starts the program with the file and claims the design type; the type is the
# *.orbl files.
file(READ "${PREFIX}/share/applications/${id}.desktop" entry)
foreach(line "Exec=orbelline %f" "MimeType=application/x-quennard-orbelline-design;"
             "Icon=${id}" "Type=Application")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks '${line}'")
  endif()
endforeach()
file(READ "${PREFIX}/share/mime/packages/${id}.xml" mime)
foreach(part [[type="application/x-quennard-orbelline-design"]] [[<glob pattern="*.orbl"/>]])
  string(FIND "${mime}" "${part}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the MIME type lacks ${part}")
  endif()
endforeach()

# The tools that read these files agree, where the machine has them.
find_program(XMLLINT xmllint)
if(XMLLINT)
  execute_process(COMMAND ${XMLLINT} --noout "${PREFIX}/share/mime/packages/${id}.xml"
                          "${PREFIX}/share/metainfo/${id}.metainfo.xml"
                  RESULT_VARIABLE status ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "xmllint:\n${log}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net
                          "${PREFIX}/share/metainfo/${id}.metainfo.xml"
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate:\n${log}")
  endif()
endif()
find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
  execute_process(COMMAND ${DESKTOP_VALIDATE} "${PREFIX}/share/applications/${id}.desktop"
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate:\n${log}")
  endif()
endif()
# Installed straight onto the prefix, the MIME database there knows the type.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  file(READ "${PREFIX}/share/mime/globs2" globs)
  string(FIND "${globs}" "application/x-quennard-orbelline-design:*.orbl" at)
  if(at LESS 0)
    message(FATAL_ERROR "the prefix's MIME database does not know *.orbl")
  endif()
endif()
file(REMOVE_RECURSE "${PREFIX}")
