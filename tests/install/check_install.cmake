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
  share/mime/packages/${id}.xml
  share/man/man1/orbelline.1.gz
  share/doc/orbelline/copyright
  share/doc/orbelline/changelog.gz)
foreach(side 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${side}x${side}/apps/${id}.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
  message(STATUS "installed: ${file}")
endforeach()

# Nothing else, and above all no cache of the desktop's databases: those are built from the
# installed sources on the system (by a package's triggers), never shipped. A cache in the
# prefix would hide the system's own and go stale.
set(caches mime.cache globs globs2 magic aliases subclasses types icons generic-icons treemagic
           XMLnamespaces version mimeinfo.cache icon-theme.cache)
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" LIST_DIRECTORIES false "${PREFIX}/*")
foreach(file IN LISTS installed)
  get_filename_component(name "${file}" NAME)
  if(name IN_LIST caches OR (file MATCHES "^share/mime/[^/]+/[^/]+\\.xml$"
                             AND NOT file MATCHES "^share/mime/packages/"))
    message(FATAL_ERROR "a cache file was installed: ${file}")
  endif()
  if(NOT file IN_LIST expected)
    message(FATAL_ERROR "installed but not expected: ${file}")
  endif()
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
# The MIME database accepts the type: built from the installed file in a scratch folder
# outside the prefix, as the system's trigger builds it, it maps *.orbl to the type.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  # On the search path, so that whatever the tool says is about the type.
  set(datadir "${PREFIX}-data")
  file(REMOVE_RECURSE "${datadir}")
  file(COPY "${PREFIX}/share/mime/packages" DESTINATION "${datadir}/mime")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${datadir}
                          ${UPDATE_MIME} "${datadir}/mime"
                  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0 OR NOT log STREQUAL "")
    message(FATAL_ERROR "update-mime-database (status ${status}):\n${log}")
  endif()
  file(READ "${datadir}/mime/globs2" globs)
  string(FIND "${globs}" "application/x-quennard-orbelline-design:*.orbl" at)
  if(at LESS 0)
    message(FATAL_ERROR "the MIME database built from the type does not know *.orbl")
  endif()
  file(REMOVE_RECURSE "${datadir}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
