# The Debian package that cpack makes in a build folder (cpack -G DEB): what
# cmake --install installs, under /usr. Its dependencies on shared libraries
# come from dpkg-shlibdeps (dpkg-dev), which needs the program file.

set(QUILLANE_MAINTAINER "Quillane maintainers <maintainers@users.noreply.c-seed-c6788837.example>"
    CACHE STRING "The maintainer of the Debian package, as \"Name <address>\"")
# The Debian revision: 1 for the first package of an upstream version.
set(QUILLANE_DEBIAN_REVISION 1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillane)
set(CPACK_PACKAGE_VENDOR "The Quillane developers")
set(CPACK_PACKAGE_CONTACT "${QUILLANE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the channel lists of the Orvanta TV viewer")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillane opens an existing channel list of the Orvanta TV viewer on the left\n"
    "and builds a new one on the right: channels, categories and roots are dragged\n"
    "across, renamed, regrouped and reordered, and every edit can be undone. It\n"
    "saves the viewer's binary list, INI text and tab-separated text.\n"
    "\n"
    "The command-line tool quillane-cli converts and lists channel lists with the\n"
    "editor's own load and save code.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUILLANE_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the staging install makes: 0755 whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLANE_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # quillane_<version>-<revision>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries the programs link: Qt's SVG plugins, which draw every
# icon of the window (QIcon of an SVG file), and which no program links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# For packaging/changelog.Debian.in.
set(QUILLANE_DEBIAN_VERSION ${PROJECT_VERSION}-${QUILLANE_DEBIAN_REVISION})

include(CPack)
