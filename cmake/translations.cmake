# The translations: each language of po/LINGUAS compiled from po/LANG.po into
# locale/LANG/LC_MESSAGES/tapewise.mo beside the program (where it looks first) and installed in
# <prefix>/share/locale; the desktop entry and the metainfo with every language merged in; the
# translated help beside the program under help/LANG/.
find_program(MSGFMT msgfmt REQUIRED)

file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS lines)
set(TAPEWISE_LANGUAGES)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line AND NOT line MATCHES "^#")
    list(APPEND TAPEWISE_LANGUAGES ${line})
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/LINGUAS)

set(translationOutputs)
set(catalogues)
foreach(language IN LISTS TAPEWISE_LANGUAGES)
  set(po ${CMAKE_SOURCE_DIR}/po/${language}.po)
  set(mo ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES/tapewise.mo)
  # --check refuses a translation whose placeholders differ; --check-accelerators one with
  # other than one mnemonic where the English has one.
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${language}/LC_MESSAGES
    COMMAND ${MSGFMT} --check --check-accelerators=& -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${language} catalogue" VERBATIM)
  list(APPEND translationOutputs ${mo})
  list(APPEND catalogues ${po})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)

  file(GLOB helpFiles CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/${language}/*)
  foreach(file IN LISTS helpFiles)
    get_filename_component(name ${file} NAME)
    set(out ${CMAKE_BINARY_DIR}/help/${language}/${name})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${out}
      DEPENDS ${file} VERBATIM)
    list(APPEND translationOutputs ${out})
    install(FILES ${file} DESTINATION ${TAPEWISE_INSTALL_PROGRAMDIR}/help/${language})
  endforeach()
endforeach()

# The desktop entry and the metainfo carry every language in themselves.
set(TAPEWISE_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/resources/tapewise.desktop)
set(TAPEWISE_METAINFO ${CMAKE_BINARY_DIR}/resources/tapewise.metainfo.xml)
add_custom_command(OUTPUT ${TAPEWISE_DESKTOP_ENTRY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${MSGFMT} --desktop --template=${CMAKE_SOURCE_DIR}/resources/tapewise.desktop
    -d ${CMAKE_SOURCE_DIR}/po -o ${TAPEWISE_DESKTOP_ENTRY}
  DEPENDS resources/tapewise.desktop po/LINGUAS ${catalogues}
  COMMENT "Translating the desktop entry" VERBATIM)
add_custom_command(OUTPUT ${TAPEWISE_METAINFO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${MSGFMT} --xml --template=${CMAKE_SOURCE_DIR}/resources/tapewise.metainfo.xml
    -d ${CMAKE_SOURCE_DIR}/po -o ${TAPEWISE_METAINFO}
  DEPENDS resources/tapewise.metainfo.xml po/LINGUAS ${catalogues}
  COMMENT "Translating the metainfo" VERBATIM)
list(APPEND translationOutputs ${TAPEWISE_DESKTOP_ENTRY} ${TAPEWISE_METAINFO})
add_custom_target(tapewise_translations ALL DEPENDS ${translationOutputs})
