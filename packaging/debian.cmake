# Installation on Linux and the Debian package: `cpack -G DEB` in the build
# directory makes sheetwise_<version>_amd64.deb (scripts/package.sh builds,
# lints and install-tests it).
include(GNUInstallDirs)

set(SHEETWISE_APP_ID io.github.sheetwise)  # the desktop file's name, as the window announces it
set(SHEETWISE_MAINTAINER "Sheetwise maintainers <maintainers@sheetwise.github.io>")
set(packaging_src "${CMAKE_CURRENT_LIST_DIR}")
set(packaging_gen "${CMAKE_BINARY_DIR}/packaging")

# The changelog and the metainfo are release notes: each names the version it
# describes, and a new version needs its own entry in both.
file(STRINGS "${packaging_src}/changelog" changelog_head LIMIT_COUNT 1)
file(READ "${packaging_src}/${SHEETWISE_APP_ID}.metainfo.xml" metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" newest_release "${metainfo}")
set(newest_release "${CMAKE_MATCH_1}")
if(NOT changelog_head MATCHES "^sheetwise \\(${PROJECT_VERSION}\\) " OR NOT newest_release STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog and packaging/${SHEETWISE_APP_ID}.metainfo.xml need an entry "
                      "for version ${PROJECT_VERSION} at the top")
endif()

# Manual pages and the changelog go in gzipped, without a time stamp inside.
set(gzipped)
foreach(doc IN ITEMS sheetwise.1 sheetwise-cli.1 changelog)
  configure_file("${packaging_src}/${doc}" "${packaging_gen}/${doc}" @ONLY)
  add_custom_command(OUTPUT "${packaging_gen}/${doc}.gz"
    COMMAND gzip -9nkf "${packaging_gen}/${doc}"
    DEPENDS "${packaging_gen}/${doc}" VERBATIM)
  list(APPEND gzipped "${packaging_gen}/${doc}.gz")
endforeach()
add_custom_target(sheetwise_docs ALL DEPENDS ${gzipped})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/sheetwise")
install(TARGETS sheetwise sheetwise-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${packaging_src}/${SHEETWISE_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${packaging_src}/${SHEETWISE_APP_ID}.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${packaging_src}/${SHEETWISE_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${packaging_gen}/sheetwise.1.gz" "${packaging_gen}/sheetwise-cli.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${packaging_src}/copyright" "${packaging_gen}/changelog.gz" DESTINATION "${doc_dir}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sheetwise)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${SHEETWISE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare two versions of an Excel workbook")
set(CPACK_PACKAGE_DESCRIPTION [[
Sheetwise compares an old and a new version of an .xlsx workbook, sheet
pair by sheet pair, and writes a diff workbook, with every changed cell
highlighted, and a plain-text log of every change. The package holds the
desktop program sheetwise, whose window is in Simplified Chinese, and
sheetwise-cli, which runs the same comparison from the command line.

Excel 对比：逐个 Sheet 对比较 .xlsx 工作簿的旧版本和新版本，
生成标出每个改动单元格的差异工作簿和一份改动日志。
包含桌面程序 sheetwise（简体中文界面）和命令行程序 sheetwise-cli。]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps; Qt's plugins are
# loaded at run time and have to be named: the SVG icon engine draws the icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# The window is Chinese: a CJK font to show it, and Qt's own Chinese texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
include(CPack)

# Packs this build and lints the package (the full install test is scripts/package.sh).
find_program(LINTIAN lintian)
if(SHEETWISE_TESTS AND LINTIAN)
  add_test(NAME package COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/package.sh" --lint "${CMAKE_BINARY_DIR}")
  set_tests_properties(package PROPERTIES LABELS package TIMEOUT 600)
endif()
