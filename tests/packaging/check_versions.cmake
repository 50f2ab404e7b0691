# The version of the build is the one that the metainfo's release, the
# changelog and the manual pages name.
# Usage: cmake -DVERSION=3.2 -DPACKAGING=dir -P this file
function(expect file pattern)
  file(READ ${PACKAGING}/${file} text)
  string(FIND "${text}" "${pattern}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${file} does not name version ${VERSION} as \"${pattern}\"")
  endif()
endfunction()
expect(org.example.tallyo.metainfo.xml "<release version=\"${VERSION}\"")
expect(changelog "tallyo (${VERSION})")
expect(man/tallyo.1 "\"Tallyo ${VERSION}\"")
expect(man/jconv5.exe.1 "\"Tallyo ${VERSION}\"")
