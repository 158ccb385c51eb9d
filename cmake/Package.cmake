# The Debian package, made by CPack from the install rules: `cpack -G DEB` in a build tree
# (scripts/package does it in build-package; the CTest test `package` checks one).
# Included at the end of the top CMakeLists.txt, after the install rules it packs.
#
# The package ships the program and the *source* files of the desktop's databases (the desktop
# entry, the icons, the MIME type, the AppStream data) and no maintainer script: the caches
# built from those folders (mime.cache, mimeinfo.cache, icon-theme.cache) are rebuilt by the
# dpkg file triggers of shared-mime-info (/usr/share/mime/packages), desktop-file-utils
# (/usr/share/applications) and hicolor-icon-theme (/usr/share/icons/hicolor), on installing
# and on removing alike, and man-db's trigger indexes the manual page.

set(ORBELLINE_PACKAGE_NAME orbelline)
set(ORBELLINE_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${ORBELLINE_PACKAGE_NAME})
set(ORBELLINE_PACKAGE_FILES ${CMAKE_CURRENT_BINARY_DIR}/package-files)

# --- Release history, from the AppStream data ------------------------------------------------
# The metainfo file's <release> entries are the one list of releases: the manual page's date
# and the package's changelog are made from them. The version being built must be listed.
set(metainfo ${CMAKE_CURRENT_SOURCE_DIR}/desktop/${ORBELLINE_APP_ID}.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo})
file(READ ${metainfo} metainfo_text)
string(REGEX MATCHALL "<release [^>]*>" releases "${metainfo_text}")
set(ORBELLINE_RELEASE_DATE "")
set(changelog "")
foreach(release IN LISTS releases)
  string(REGEX MATCH "version=\"([^\"]+)\"" _ "${release}")
  set(version ${CMAKE_MATCH_1})
  string(REGEX MATCH "date=\"([0-9]+-[0-9]+-[0-9]+)\"" _ "${release}")
  set(date ${CMAKE_MATCH_1})
  if(version STREQUAL "" OR date STREQUAL "")
    message(FATAL_ERROR "${metainfo}: a release needs a version and a date: ${release}")
  endif()
  if(version STREQUAL PROJECT_VERSION)
    set(ORBELLINE_RELEASE_DATE ${date})
  endif()
  # A Debian changelog entry (a native package: the version has no Debian revision).
  execute_process(COMMAND date -u -R -d ${date} OUTPUT_VARIABLE rfc2822
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND changelog
    "${ORBELLINE_PACKAGE_NAME} (${version}) stable; urgency=medium\n\n"
    "  * ${ORBELLINE_TITLE} ${version}.\n\n"
    " -- ${ORBELLINE_MAINTAINER} <${ORBELLINE_EMAIL}>  ${rfc2822}\n\n")
endforeach()
if(ORBELLINE_RELEASE_DATE STREQUAL "")
  message(FATAL_ERROR "${metainfo} lists no <release version=\"${PROJECT_VERSION}\" "
                      "date=\"YYYY-MM-DD\"/>: add the version being built to its releases.")
endif()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")

# --- Files that go with the program: manual page, copyright, changelog ------------------------
# Made at configure time and compressed as Debian wants them (gzip -9n: no name, no time).
string(REGEX REPLACE "^Copyright *(©|\\([Cc]\\))? *" "" ORBELLINE_COPYRIGHT_HOLDERS
       "${ORBELLINE_COPYRIGHT}")
configure_file(packaging/copyright.in ${ORBELLINE_PACKAGE_FILES}/copyright @ONLY)
configure_file(packaging/orbelline.1.in ${ORBELLINE_PACKAGE_FILES}/orbelline.1 @ONLY)
file(WRITE ${ORBELLINE_PACKAGE_FILES}/changelog "${changelog}")
find_program(ORBELLINE_GZIP gzip REQUIRED)
foreach(file orbelline.1 changelog)
  execute_process(COMMAND ${ORBELLINE_GZIP} -9 -n -c ${file}
                  WORKING_DIRECTORY ${ORBELLINE_PACKAGE_FILES}
                  OUTPUT_FILE ${ORBELLINE_PACKAGE_FILES}/${file}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${ORBELLINE_PACKAGE_FILES}/orbelline.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ORBELLINE_PACKAGE_FILES}/copyright ${ORBELLINE_PACKAGE_FILES}/changelog.gz
        DESTINATION ${ORBELLINE_PACKAGE_DOCDIR})

# --- CPack -------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ORBELLINE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${ORBELLINE_MAINTAINER}")
set(CPACK_PACKAGE_CONTACT "${ORBELLINE_MAINTAINER} <${ORBELLINE_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ORBELLINE_WEBSITE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ORBELLINE_SUMMARY}")
# The long description, in lines of at most 79 characters (CPack does not wrap them; it indents
# each and marks an empty one with " .") under the summary.
set(CPACK_PACKAGE_DESCRIPTION [=[
@ORBELLINE_TITLE@ designs printed labels for CDs, DVDs and mini discs and
inserts for jewel cases and mini cases. Texts and pictures are placed on the
label over a background colour or picture; the design is printed at true size
or onto label sheets, saved as a BMP, PNG or PDF file, or kept as a design
file (.orbl) to change later.

Exports and the list of label sheets also work from the command line, without
a display.]=])
string(CONFIGURE "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION @ONLY)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # orbelline_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORBELLINE_MAINTAINER} <${ORBELLINE_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION "${ORBELLINE_SECTION}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends: whatever dpkg-shlibdeps finds the program linked to (Qt 6, libjpeg, zlib, libc...).
# The platform plug-ins and the image formats the program reads come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# No source package.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
