# Installation: the three programs in bin/, the help folder Doc beside pokuimg (where it looks for
# Doc/OKUImg.htm), the README it opens for its web button beside it too (with the pictures the
# README shows), the sample pictures, desktop entries and icons.
include(GNUInstallDirs)
foreach(program pokuimg pokuimg-cli glyphsmith)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/pokuimg/res/Doc DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_BINDIR} FILES_MATCHING PATTERN "*.png")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/pokuimg/res/samples DESTINATION ${CMAKE_INSTALL_DATADIR}/pokuimg)
install(FILES ${CMAKE_SOURCE_DIR}/dist/pokuimg.desktop ${CMAKE_SOURCE_DIR}/dist/glyphsmith.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/pokuimg.svg ${CMAKE_SOURCE_DIR}/dist/glyphsmith.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
