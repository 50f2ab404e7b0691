# Everything that names the version names the one of project(VERSION): what
# the build makes from it (tallyo --version, the package, the metainfo) and
# what a release writes by hand (the changelog, the manual pages). The About
# box is checked by AboutBoxTest against the same version.
# Usage: cmake -DVERSION=3.2 -DPACKAGING=dir -DBUILD_DIR=dir -DTALLYO=exe -P this file
function(expect_in what text pattern)
  string(FIND "${text}" "${pattern}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${what} does not name version ${VERSION} as \"${pattern}\"")
  endif()
endfunction()
function(expect file pattern)
  file(READ ${file} text)
  expect_in(${file} "${text}" "${pattern}")
endfunction()

expect(${BUILD_DIR}/packaging/org.example.tallyo.metainfo.xml "<release version=\"${VERSION}\"")
expect(${BUILD_DIR}/CPackConfig.cmake "set(CPACK_PACKAGE_VERSION \"${VERSION}\")")
expect(${BUILD_DIR}/CPackConfig.cmake "set(CPACK_PACKAGE_FILE_NAME \"tallyo-${VERSION}-")
expect(${PACKAGING}/changelog "tallyo (${VERSION})")
expect(${PACKAGING}/man/tallyo.1 "\"Tallyo ${VERSION}\"")
expect(${PACKAGING}/man/jconv5.exe.1 "\"Tallyo ${VERSION}\"")

execute_process(COMMAND ${TALLYO} --version OUTPUT_VARIABLE said RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(SEND_ERROR "tallyo --version ended with ${code}")
endif()
expect_in("tallyo --version" "${said}" "Tallyo Version ${VERSION}\n")
