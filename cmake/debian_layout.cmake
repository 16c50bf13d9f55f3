# Run by cpack after the installation into its staging tree and before the
# Debian package is made: adds what makes the package work on a Debian
# system with no further step, around the ZORVEXDIR tree /usr/lib/zorvex.
#   /usr/bin/trepgen            wrapper: ZORVEXDIR set only when unset
#   /usr/bin/trepgen-html       link to the program in the tree
#   /usr/share/man/man1/*.1.gz  the manual pages, where man looks
#   /usr/share/doc/trepgen/     copyright and changelog
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(home "${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${stage}${home}/bin/trepgen")
  message(FATAL_ERROR "no ${home}/bin/trepgen in the staging tree ${stage}")
endif()

file(MAKE_DIRECTORY "${stage}/usr/bin" "${stage}/usr/share/man/man1" "${stage}/usr/share/doc/trepgen")
file(WRITE "${stage}/usr/bin/trepgen"
"#!/bin/sh
# The converter needs ZORVEXDIR to find its message catalogues; this sets it
# to the installed tree only when it is unset, so that an empty or other
# value keeps its meaning.
if [ -z \"\${ZORVEXDIR+set}\" ]; then
  ZORVEXDIR=${home}
  export ZORVEXDIR
fi
exec ${home}/bin/trepgen \"$@\"
")
file(CHMOD "${stage}/usr/bin/trepgen"
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CREATE_LINK "../lib/zorvex/bin/trepgen-html" "${stage}/usr/bin/trepgen-html" SYMBOLIC)

# Manual pages: out of the tree, compressed without name or time stamp.
file(GLOB pages "${stage}${home}/share/man/man1/*.1")
foreach(page ${pages})
  get_filename_component(name "${page}" NAME)
  execute_process(COMMAND gzip -9n -c "${page}" OUTPUT_FILE "${stage}/usr/share/man/man1/${name}.gz"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip of ${name} failed")
  endif()
  file(CHMOD "${stage}/usr/share/man/man1/${name}.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
file(REMOVE_RECURSE "${stage}${home}/share")

file(COPY_FILE "${CPACK_TREPGEN_COPYRIGHT}" "${stage}/usr/share/doc/trepgen/copyright")
execute_process(COMMAND gzip -9n -c "${CPACK_TREPGEN_CHANGELOG}"
                OUTPUT_FILE "${stage}/usr/share/doc/trepgen/changelog.gz")
file(CHMOD "${stage}/usr/share/doc/trepgen/copyright" "${stage}/usr/share/doc/trepgen/changelog.gz"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
