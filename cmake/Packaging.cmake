# The Debian package: `cmake --build --preset release --target package` writes
# brawlino_<version>_amd64.deb from what `cmake --install` lays out under /usr.

# Debian keeps games and their commands in /usr/games (on every user's PATH); a private install
# may choose bin instead.
set(BRAWLINO_INSTALL_BINDIR games CACHE STRING "Folder under the prefix for the game and its tools")

# A page built with the web target lands in the package when this points at its output.
set(BRAWLINO_WEB_DIR "" CACHE PATH "Built web page to install under share/brawlino/web (empty: none)")
if(BRAWLINO_WEB_DIR)
  install(DIRECTORY ${BRAWLINO_WEB_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brawlino/web)
endif()

# The documents Debian expects: the README for players, the copyright, a changelog (gzipped,
# without a time stamp so that the package builds the same every time).
set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/brawlino)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog
  @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND sh -c "gzip -9n -c changelog > changelog.gz"
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/debian VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
  DESTINATION ${_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/program-text.md
  DESTINATION ${_doc_dir})
# The test programs of the headless tools, for trying them out.
file(GLOB _example_programs ${PROJECT_SOURCE_DIR}/samples/*.prg ${PROJECT_SOURCE_DIR}/samples/*.brawl)
install(FILES ${_example_programs} DESTINATION ${_doc_dir}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brawlino)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Brawlino")
set(CPACK_PACKAGE_CONTACT "Brawlino maintainers <maker@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player programming fight game")
# The long description; CPack indents it under the summary and marks the empty line.
set(CPACK_PACKAGE_DESCRIPTION [=[In Brawlino neither player steers a fighter: each one builds a program for
a stick-figure fighter (moves of the body and the limbs, conditions on the
opponent's posture, and a tree of programs that follow), then both press
Start and watch the two programs fight it out tick by tick, with hits, sound
and a score. Bundled opponents from easy to hard, replays, and a computer
opponent that writes a program against yours let one player play alone.

Command-line tools play bouts and round-robin tournaments without a window,
convert program files to readable text and back, and search for a program
that beats a given one.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The libraries the programs link, as dpkg-shlibdeps finds them; no hand-written list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: Qt loads the X11 platform plugin at run time (no window
# without it), and the panel and dialogs name the Liberation fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xvfb, xauth, parallel")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
