# Installation and the Debian package: the three programs in bin/; the help page in
# share/pokuimg/Doc and the README (with its pictures) in share/doc/pokuimg, where the programs
# look for them; samples, desktop entries, icons, manual pages made from each program's --help,
# and bash completion.
include(GNUInstallDirs)
foreach(program pokuimg pokuimg-cli glyphsmith)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/pokuimg/res/Doc DESTINATION ${CMAKE_INSTALL_DATADIR}/pokuimg)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/pokuimg/res/samples DESTINATION ${CMAKE_INSTALL_DATADIR}/pokuimg)
install(FILES ${CMAKE_SOURCE_DIR}/dist/pokuimg.desktop ${CMAKE_SOURCE_DIR}/dist/glyphsmith.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/pokuimg.svg ${CMAKE_SOURCE_DIR}/dist/glyphsmith.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/dist/completion/pokuimg-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME pokuimg-cli)
install(FILES ${CMAKE_SOURCE_DIR}/dist/completion/glyphsmith.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME glyphsmith)

# Manual pages: the --help text of each program, turned into roff when the program is built, so
# the manual and --help cannot say different things.
add_executable(manpage_from_help ${CMAKE_SOURCE_DIR}/dist/manpage_from_help.cpp)
set(manpages)
function(poku_manpage program summary)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${program}> --help > ${page}.txt
    COMMAND $<TARGET_FILE:manpage_from_help> ${program} ${PROJECT_VERSION} "${summary}"
            < ${page}.txt > ${page}
    DEPENDS ${program} manpage_from_help
    VERBATIM)
  set(manpages ${manpages} ${page} PARENT_SCOPE)
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
if(TARGET pokuimg-cli)
  poku_manpage(pokuimg-cli "convert pictures into Casio calculator image data without windows")
endif()
if(TARGET glyphsmith)
  poku_manpage(glyphsmith "draw 8 x 8 and 16 x 16 four-grey bitmaps and print their MLC records")
endif()
if(TARGET pokuimg)
  poku_manpage(pokuimg "convert pictures into Casio calculator image data")
endif()
add_custom_target(manpages ALL DEPENDS ${manpages})

# cpack -G DEB: the package's dependencies are the shared libraries' packages (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME pokuimg)
set(CPACK_PACKAGE_VENDOR "pokuimg developers")
set(CPACK_PACKAGE_CONTACT "pokuimg developers <pokuimg@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Graphics converter and bitmap maker for Casio graphing calculator programs")
set(CPACK_PACKAGE_DESCRIPTION
    "pokuimg converts PC pictures into layered one-bit image data for Casio graphing calculators (grey emulated by flipping buffers, CFX colour modes), cuts them into tiles and sprite copies and exports binary image files, Pascal/C/assembler source and CAT text; pokuimg-cli does the same without windows. Glyphsmith draws 8 x 8 and 16 x 16 four-grey bitmaps and prints their MLC records.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_INSTALL_DIRECTORY pokuimg)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
