# What `cmake --install` puts in place, and the Debian package CPack makes of it. The desktop
# finds the program by one reverse-DNS id: the .desktop file, the AppStream metainfo and the
# icon all carry it.
set(FROSTLOOM_APP_ID org.frostloom.Frostloom)
set(FROSTLOOM_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS frostloom frostloom-gen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${FROSTLOOM_PACKAGING_DIR}/${FROSTLOOM_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FROSTLOOM_PACKAGING_DIR}/${FROSTLOOM_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${FROSTLOOM_PACKAGING_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon theme gets the very pictures the windows carry, drawn by the same code at build time
# rather than kept as copies that could drift from it.
add_executable(frostloom-iconpngs ${FROSTLOOM_PACKAGING_DIR}/iconpngs.cpp)
target_link_libraries(frostloom-iconpngs PRIVATE frostloom_widgets frostloom_warnings)
set(FROSTLOOM_ICON_SIZES 16 32 48 128)
set(FROSTLOOM_ICON_DIR ${PROJECT_BINARY_DIR}/icons/hicolor)
set(_frostloom_icon_files)
foreach(size IN LISTS FROSTLOOM_ICON_SIZES)
  list(APPEND _frostloom_icon_files
    ${FROSTLOOM_ICON_DIR}/${size}x${size}/apps/${FROSTLOOM_APP_ID}.png)
endforeach()
list(APPEND _frostloom_icon_files ${FROSTLOOM_ICON_DIR}/scalable/apps/${FROSTLOOM_APP_ID}.svg)
add_custom_command(OUTPUT ${_frostloom_icon_files}
  COMMAND frostloom-iconpngs ${FROSTLOOM_ICON_DIR} ${FROSTLOOM_APP_ID}
  DEPENDS frostloom-iconpngs
  COMMENT "Drawing the icon theme's PNG and SVG files"
  VERBATIM)

# Debian wants manual pages and the change log compressed, without a time stamp so that builds
# repeat.
function(frostloom_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
set(_frostloom_man_files)
foreach(page frostloom frostloom-gen)
  configure_file(${FROSTLOOM_PACKAGING_DIR}/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  frostloom_gzip(${PROJECT_BINARY_DIR}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  list(APPEND _frostloom_man_files ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
endforeach()
set(_frostloom_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
frostloom_gzip(${FROSTLOOM_PACKAGING_DIR}/changelog ${_frostloom_changelog})

add_custom_target(frostloom_data ALL
  DEPENDS ${_frostloom_icon_files} ${_frostloom_man_files} ${_frostloom_changelog})

install(DIRECTORY ${FROSTLOOM_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${_frostloom_man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_frostloom_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Checked as installed, in a tree of its own under the build directory.
if(BUILD_TESTING)
  set(_frostloom_root ${PROJECT_BINARY_DIR}/install-test-root)
  set(_frostloom_tests ${FROSTLOOM_PACKAGING_DIR}/tests)
  add_test(NAME install.destdir
    COMMAND ${_frostloom_tests}/install-into.sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
      ${_frostloom_root})
  set_tests_properties(install.destdir PROPERTIES FIXTURES_SETUP frostloom_installed)

  add_test(NAME install.files
    COMMAND ${_frostloom_tests}/check-files.sh ${_frostloom_root}/usr ${FROSTLOOM_APP_ID})
  add_test(NAME install.desktop_file
    COMMAND desktop-file-validate
      ${_frostloom_root}/usr/share/applications/${FROSTLOOM_APP_ID}.desktop)
  add_test(NAME install.metainfo
    COMMAND ${_frostloom_tests}/check-metainfo.sh
      ${_frostloom_root}/usr/share/metainfo/${FROSTLOOM_APP_ID}.metainfo.xml ${PROJECT_VERSION})
  # Like the metainfo's release list, the change log is written by hand for each version.
  add_test(NAME install.changelog_names_this_version
    COMMAND sh -c "gzip -dc \"$1\" | head -n 1 | grep -q \"^frostloom ($2) \""
      sh ${_frostloom_root}/usr/share/doc/frostloom/changelog.gz ${PROJECT_VERSION})
  add_test(NAME install.icon_sizes
    COMMAND ${_frostloom_tests}/check-icons.sh ${_frostloom_root}/usr/share/icons/hicolor
      ${FROSTLOOM_APP_ID} ${FROSTLOOM_ICON_SIZES})

  # Every option the tool's help lists must have its entry in the manual page, so an option
  # added without documentation fails here.
  set(_frostloom_gen_man ${_frostloom_root}/usr/share/man/man1/frostloom-gen.1.gz)
  add_test(NAME install.man_page_lists_every_option
    COMMAND ${_frostloom_tests}/check-man-options.sh ${_frostloom_gen_man}
      $<TARGET_FILE:frostloom-gen> --help)
  # The same check against the real help with one option more must name that option.
  add_test(NAME install.man_check_names_undocumented_option
    COMMAND sh -c "{ \"$1\" --help; echo '  --frobnicate N      fixture'; } | \"$2\" \"$3\" -"
      sh $<TARGET_FILE:frostloom-gen> ${_frostloom_tests}/check-man-options.sh
      ${_frostloom_gen_man})
  set_tests_properties(install.man_check_names_undocumented_option PROPERTIES
    PASS_REGULAR_EXPRESSION "not in the manual page: --frobnicate\n")

  # The window program's help needs no display, so its manual page is held to it the same way.
  add_test(NAME install.window_man_page_lists_every_option
    COMMAND ${_frostloom_tests}/check-man-options.sh
      ${_frostloom_root}/usr/share/man/man1/frostloom.1.gz $<TARGET_FILE:frostloom> --help)

  # Hardening is read from the installed programs, where hardening-check is at hand; the
  # sanitizer and fuzz builds and unoptimised ones go without some of it on purpose.
  if(NOT FROSTLOOM_SANITIZE AND NOT FROSTLOOM_FUZZ
     AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    add_test(NAME install.hardening
      COMMAND ${_frostloom_tests}/check-hardening.sh ${_frostloom_root}/usr/bin)
    set_tests_properties(install.hardening PROPERTIES
      SKIP_RETURN_CODE 77 FIXTURES_REQUIRED frostloom_installed)
  endif()

  set_tests_properties(install.files install.desktop_file install.metainfo
    install.changelog_names_this_version install.icon_sizes
    install.man_page_lists_every_option install.man_check_names_undocumented_option
    install.window_man_page_lists_every_option
    PROPERTIES FIXTURES_REQUIRED frostloom_installed)

  add_test(NAME packaging.license_matches_copyright
    COMMAND ${_frostloom_tests}/check-license.sh ${PROJECT_SOURCE_DIR}/LICENSE
      ${FROSTLOOM_PACKAGING_DIR}/copyright)
endif()

set(CPACK_PACKAGE_NAME frostloom)
set(CPACK_PACKAGE_VENDOR "Frostloom developers")
set(CPACK_PACKAGE_CONTACT "Frostloom developers <dev@frostloom.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "seamless random ice tiles for tile graphics")
set(CPACK_PACKAGE_DESCRIPTION [[
Frostloom fills a 32 x 32 tile with a random ice texture that repeats
without seams, described by four background colours and one ice colour
with a percent each. The window shows the tile repeated 8 x 8 and saves
it as a 24-bit BMP file; frostloom-gen makes the same tiles without a
display, for scripts and batch work.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Frostloom developers <dev@frostloom.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds the libraries the programs link, Qt's X11 platform plugin with them (it
# comes in libqt6gui6); the face the windows are laid out for is only looked up by name at run
# time, so it has to be named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
# The window runs on X11, which Wayland desktops serve too; Qt's own Wayland platform, for
# QT_QPA_PLATFORM=wayland, is a package of its own.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
