# Debian package, made with `cpack` in the build directory (`make package`).
# The installation tree is the directory that ZORVEXDIR names at run time:
#   /usr/lib/zorvex/bin/trepgen, bin/trepgen-html
#   /usr/lib/zorvex/lib/locale/*.qm
#   /usr/lib/zorvex/lib/reports/*.xsl, testreq_report.css
# and cmake/debian_layout.cmake adds the commands in /usr/bin, the manual
# pages in /usr/share/man/man1, the copyright file and the changelog.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trepgen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "trepgen developers")
set(CPACK_PACKAGE_CONTACT "trepgen developers <trepgen@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert ROD test-run records into XML requirement reports")
set(CPACK_PACKAGE_DESCRIPTION
"trepgen reads the ROD files left by runs of unit tests of C and Ada code
and writes, for each, an XML requirement report: services, tests and their
statuses, covered requirements, comments and branch coverage.
.
trepgen-html renders such reports as HTML pages (one per report and an
index with the requirement traceability across them) and as JUnit XML.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr/lib/zorvex)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "trepgen developers <trepgen@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies with their versions, from dpkg-shlibdeps on the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)
set(CPACK_TREPGEN_COPYRIGHT ${CMAKE_CURRENT_LIST_DIR}/copyright)
set(CPACK_TREPGEN_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)

include(CPack)
