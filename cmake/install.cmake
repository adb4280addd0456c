# Installing as a desktop program, and the Debian package made of the same install.
#
#   <prefix>/lib/tapewise/      tapewise, handover (and its box module), tapewise-file, the help
#                               file, the voice clips and Handover.ini naming this folder
#   <prefix>/bin/               links to the three programs
#   <prefix>/share/             the desktop entry, the icons, the AppStream metainfo, the tally
#                               file type and the man pages
set(programDir ${TAPEWISE_INSTALL_PROGRAMDIR})
set(appId example.tapewise.tapewise) # the metainfo's <id>

# A link in bin/ to a program in the program folder, relative so that the tree can move.
file(RELATIVE_PATH binToProgramDir /root/${CMAKE_INSTALL_BINDIR} /root/${programDir})
function(tapewise_install_link name)
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ${binToProgramDir}/${name}
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\" SYMBOLIC)")
endfunction()

install(TARGETS tapewise-file handover RUNTIME DESTINATION ${programDir})
tapewise_install_link(tapewise-file)
tapewise_install_link(handover)
# Written at install time with the prefix the program ends up under: DESTDIR, and so the
# package's staging folder, is never part of it.
install(CODE "file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${programDir}/Handover.ini\"
  \"[Tapewise]\\nDirectory=\${CMAKE_INSTALL_PREFIX}/${programDir}/\\n\")")

# The licence and the history where Debian keeps them for every package: the copyright file in
# its machine-readable form, and the changelog compressed.
set(docDir ${CMAKE_INSTALL_DATADIR}/doc/tapewise)
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/resources/debian/changelog ${changelog}
  DEPENDS resources/debian/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(tapewise_changelog ALL DEPENDS ${changelog})
install(FILES resources/debian/copyright ${changelog} DESTINATION ${docDir})

# The man pages, compressed at build time as Debian keeps them.
set(manPages)
foreach(page tapewise handover tapewise-file)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/resources/man/${page}.1 ${out}
    DEPENDS resources/man/${page}.1
    COMMENT "Compressing the man page ${page}(1)"
    VERBATIM)
  list(APPEND manPages ${out})
endforeach()
add_custom_target(tapewise_man_pages ALL DEPENDS ${manPages})
install(FILES ${manPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TAPEWISE_GUI)
  install(TARGETS tapewise RUNTIME DESTINATION ${programDir})
  install(TARGETS handover_box LIBRARY DESTINATION ${programDir})
  install(FILES resources/Tapewise.HLP resources/tapewise.png ${TAPEWISE_CLIPS}
    DESTINATION ${programDir})
  tapewise_install_link(tapewise)

  # Both with their translations merged in (cmake/translations.cmake).
  install(FILES ${TAPEWISE_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TAPEWISE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    RENAME ${appId}.metainfo.xml)
  # The icons, drawn by resources/art/draw_art.py.
  foreach(size 16 32 48 64 128 256)
    install(FILES resources/icons/hicolor/${size}x${size}/apps/tapewise.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES resources/icons/hicolor/scalable/apps/tapewise.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # Tally files, the macro file and exported macros as types of their own, so that file
  # managers show them and open tally files here.
  install(FILES resources/tapewise.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  # Installed in place, the type is known at once; a package leaves it to the system's triggers.
  install(CODE "if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      execute_process(COMMAND update-mime-database \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime
        OUTPUT_QUIET ERROR_QUIET)
    endif()")
endif()

# ---- The Debian package: cpack in a build folder configured with the prefix it installs to
# (scripts/package: build/deb, /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tapewise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tapewise maintainers <maintainers@tapewise.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "adding machine with a paper tape")
# The long description only: CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tapewise is a desktop adding machine: every number keyed, with the operator
after it, becomes a line of a paper tape beside the keypad, with running
results, totals and subtotals. Tapes can be amended, printed, copied and
saved as tally files, and results spoken and typed into other programs.")
# An adding machine, as Debian files its calculators.
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tapewise_<version>_amd64.deb
# The shared libraries every program and module needs, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the window and the printout are measured in; the sound server's and the print
# service's client libraries, which the program opens only when it first speaks or prints
# (so dpkg-shlibdeps does not see them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libpulse0, libcups2")
# Qt's own catalogues translate its file, colour, font and print dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, qt6-translations-l10n")
# Install with DESTDIR under the real prefix, so that what is written at install time
# (Handover.ini) names the prefix and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
include(CPack)
