# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS), to finish it as
# Debian's own tools do:
# - the programs lose the compiler's .comment and .note sections, which CPack's strip keeps;
# - CPack compresses the control tarball with gzip, whatever it uses for the data: dpkg-deb
#   makes the package again from the same contents with both tarballs in xz;
# - the folders it makes itself, and those dpkg-deb unpacks into, follow the umask: every
#   folder is given 0755 and every file 0644, or 0755 when it runs.
# The files keep their dates (SOURCE_DATE_EPOCH) and dpkg-deb orders them by name, so the
# result is as reproducible as CPack's.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.contents")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot unpack ${deb}")
  endif()

  file(READ "${tree}/DEBIAN/md5sums" sums)
  file(GLOB programs RELATIVE "${tree}" "${tree}/usr/bin/*")
  foreach(program IN LISTS programs)
    file(TIMESTAMP "${tree}/${program}" date "%s" UTC)
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note
                            "${tree}/${program}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Cannot strip ${program}")
    endif()
    # Its date as it was, and its new checksum in the list.
    execute_process(COMMAND touch -d "@${date}" "${tree}/${program}")
    file(MD5 "${tree}/${program}" md5)
    string(REGEX REPLACE "[0-9a-f]+  ${program}\n" "${md5}  ${program}\n" sums "${sums}")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  execute_process(COMMAND chmod -R u=rwX,go=rX "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot set the modes in ${tree}")
  endif()

  execute_process(COMMAND dpkg-deb -Zxz --root-owner-group --build "${tree}" "${deb}"
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  file(REMOVE_RECURSE "${tree}")
  if(failed)
    message(FATAL_ERROR "Cannot make ${deb} again with xz")
  endif()
endforeach()
