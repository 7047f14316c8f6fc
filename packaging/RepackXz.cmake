# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS). CPack compresses the
# control tarball with gzip, whatever it uses for the data; dpkg-deb makes the package again
# from the same contents with both tarballs in xz, as Debian's own packages are. The files keep
# their dates (SOURCE_DATE_EPOCH) and dpkg-deb orders them by name, so the result is as
# reproducible as CPack's.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.contents")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND dpkg-deb -Zxz --root-owner-group --build "${tree}" "${deb}"
                    OUTPUT_QUIET RESULT_VARIABLE failed)
  endif()
  file(REMOVE_RECURSE "${tree}")
  if(failed)
    message(FATAL_ERROR "Cannot compress ${deb} with xz: dpkg-deb failed")
  endif()
endforeach()
