# `cpack -G DEB` in the build folder: one Debian package with both programs, the pictures, the
# desktop entry and the icon, as `cmake --install` lays them out under /usr.
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VENDOR "Velmo")
set(CPACK_PACKAGE_CONTACT "Velmo developers <velmo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Othello tournament scoresheets checked and turned into game records")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmo replays the move numbers of a handwritten Othello scoresheet, marks what is missing or \
impossible and saves the game. velmo-cli checks and converts files of thousands of games (move \
lists, GGF, WTHOR and Velmo's own files).")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The library packages it needs, found by dpkg-shlibdeps from the executables.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
