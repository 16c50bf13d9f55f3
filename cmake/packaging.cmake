# Debian package of the converter, made with `cpack` in the build directory.
# Everything is installed under one prefix, the directory that ZORVEXDIR must
# name at run time:
#   /usr/lib/zorvex/bin/trepgen
#   /usr/lib/zorvex/lib/locale/*.qm
#   /usr/lib/zorvex/lib/reports/testreq_report.xsl
#   /usr/lib/zorvex/share/man/man1/trepgen.1
# With /usr/lib/zorvex/bin on PATH, man finds the manual page as well.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trepgen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "trepgen developers")
set(CPACK_PACKAGE_CONTACT "trepgen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Converts ROD test-run records into XML requirement reports")
set(CPACK_PACKAGE_DESCRIPTION
"trepgen reads the ROD files left by runs of unit tests of C and Ada code
and writes, for each, an XML requirement report: services, tests and their
statuses, covered requirements, comments and branch coverage. A style sheet
renders a report as an HTML page. Run it with ZORVEXDIR=/usr/lib/zorvex.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr/lib/zorvex)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "trepgen developers")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6core6, libstdc++6, libc6")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_STRIP_FILES ON)

include(CPack)
