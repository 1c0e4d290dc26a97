# The interface's translations. The catalogue is kept in the tree
# (i18n/inkwarden_<language>.ts, one file per language holding every text of
# core/, app/, desktop/ and server/); the build compiles it with lrelease into
# the desktop program's resources (:/i18n/inkwarden_<language>.qm), where the
# program looks for it at start.
#
# The build never writes the tree's catalogue: the test translations_<language>
# runs lupdate over the sources into a copy of it and fails on a text left
# untranslated, and the target update_translations collects the sources' texts
# into the tree's catalogue after texts have changed.

set(IW_TRANSLATION_LANGUAGES es)
set(IW_TRANSLATED_FOLDERS core app desktop server)

find_program(IW_LUPDATE lupdate HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(IW_LRELEASE lrelease HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin NO_DEFAULT_PATH)
if(NOT IW_LUPDATE OR NOT IW_LRELEASE)
  message(FATAL_ERROR "Qt 6's lupdate and lrelease are missing: run tools/deps.sh (package qt6-l10n-tools)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(iw_catalogues)
foreach(language IN LISTS IW_TRANSLATION_LANGUAGES)
  list(APPEND iw_catalogues ${CMAKE_SOURCE_DIR}/i18n/inkwarden_${language}.ts)
endforeach()
list(JOIN IW_TRANSLATED_FOLDERS ", " iw_folders_text)
add_custom_target(update_translations
  COMMAND ${CMAKE_COMMAND} -E echo "Collecting the texts of ${iw_folders_text} into the catalogues of i18n/"
  VERBATIM)
foreach(catalogue IN LISTS iw_catalogues)
  add_custom_command(TARGET update_translations POST_BUILD
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_translations.py --update
            --lupdate ${IW_LUPDATE} --ts ${catalogue} ${IW_TRANSLATED_FOLDERS}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    VERBATIM)
endforeach()

# Compiles the catalogues into the target's resources under :/i18n. A custom
# command's output is seen only in the folder that makes it, so this is called
# where the target is made.
function(iw_add_translations target)
  set(qm_dir ${CMAKE_CURRENT_BINARY_DIR}/i18n)
  set(qrc ${qm_dir}/translations.qrc)
  set(qrc_text "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/i18n\">\n")
  foreach(language IN LISTS IW_TRANSLATION_LANGUAGES)
    set(ts ${CMAKE_SOURCE_DIR}/i18n/inkwarden_${language}.ts)
    set(qm ${qm_dir}/inkwarden_${language}.qm)
    add_custom_command(
      OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_dir}
      COMMAND ${IW_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      COMMENT "Compiling the ${language} translation"
      VERBATIM)
    string(APPEND qrc_text "    <file>inkwarden_${language}.qm</file>\n")
  endforeach()
  string(APPEND qrc_text "  </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${qrc_text}")
  qt_add_resources(translation_sources ${qrc})
  target_sources(${target} PRIVATE ${translation_sources})
endfunction()
