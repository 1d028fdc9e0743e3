# What `cmake --install` puts in place, in the usual prefix layout: the
# program, its manual page, a desktop entry with icons made from its own
# last picture, and the licence, font notice and changelog.
include(GNUInstallDirs)

# Who publishes the package, and where: placeholders until a distributor
# sets them (cmake -DVGA_PACKAGE_MAINTAINER="Name <address>" ...).
set(VGA_PACKAGE_MAINTAINER "vgademo maintainers <vgademo@example.org>"
  CACHE STRING "Maintainer of the package, in its control file and changelog")
set(VGA_HOMEPAGE "https://vgademo.example.org/"
  CACHE STRING "The project's web page, ending in /; the AppStream screenshot is its screenshot.png")
set(VGA_APPSTREAM_ID org.example.vgademo
  CACHE STRING "AppStream component id, the reverse domain name of the homepage and the program's name")
# The developer's name for software centres: the maintainer without the address.
string(REGEX REPLACE " *<.*>$" "" VGA_DEVELOPER_NAME "${VGA_PACKAGE_MAINTAINER}")

find_program(GZIP_PROGRAM gzip REQUIRED)
set(VGA_RELEASE_DATE 2026-12-22 CACHE STRING "Date of the release, shown in the manual page")
set(VGA_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc)

# The manual page, with the version and date filled in and compressed as
# man-db and Debian expect (-n: no name or time stamp, so builds agree).
set(VGADEMO_VERSION ${PROJECT_VERSION})
set(VGADEMO_DATE ${VGA_RELEASE_DATE})
configure_file(${CMAKE_SOURCE_DIR}/doc/vgademo.6.in ${VGA_DOC_BUILD_DIR}/vgademo.6 @ONLY)
# What software centres show of it (AppStream), under the id's name.
set(VGA_METAINFO ${CMAKE_BINARY_DIR}/data/${VGA_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/vgademo.metainfo.xml.in ${VGA_METAINFO} @ONLY)

# The changelog: CHANGELOG.md in Debian's format, compressed in the same way.
add_custom_command(OUTPUT ${VGA_DOC_BUILD_DIR}/changelog
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${VGA_DOC_BUILD_DIR}/changelog
    -DVERSION=${PROJECT_VERSION} "-DMAINTAINER=${VGA_PACKAGE_MAINTAINER}"
    -P ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Writing the changelog from CHANGELOG.md"
  VERBATIM)

foreach(page vgademo.6 changelog)
  add_custom_command(OUTPUT ${VGA_DOC_BUILD_DIR}/${page}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${page}
    DEPENDS ${VGA_DOC_BUILD_DIR}/${page}
    WORKING_DIRECTORY ${VGA_DOC_BUILD_DIR}
    COMMENT "Compressing ${page}")
  list(APPEND VGA_COMPRESSED_DOCS ${VGA_DOC_BUILD_DIR}/${page}.gz)
endforeach()
add_custom_target(vgademo_docs ALL DEPENDS ${VGA_COMPRESSED_DOCS})

# The icons: the program's own drawing code plays the demo headless and cuts
# the tunnel's last picture into the hicolor sizes.
add_executable(make_icons tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE vga_demo vga_output)
set(VGA_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(VGA_ICON_SIZES 16 32 48 64 128 256)
set(VGA_ICONS)
foreach(size ${VGA_ICON_SIZES})
  list(APPEND VGA_ICONS ${VGA_ICON_DIR}/${size}x${size}/apps/vgademo.png)
endforeach()
add_custom_command(OUTPUT ${VGA_ICONS}
  COMMAND make_icons ${VGA_ICON_DIR}
  DEPENDS make_icons
  COMMENT "Making the icons from the demo's last picture")
add_custom_target(vgademo_icons ALL DEPENDS ${VGA_ICONS})

install(TARGETS vgademo RUNTIME DESTINATION ${VGA_INSTALL_GAMESDIR})
foreach(module vgademo_window vgademo_encoders)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION ${VGA_MODULES_DIR})
  endif()
endforeach()
install(FILES ${VGA_DOC_BUILD_DIR}/vgademo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/data/vgademo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VGA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VGA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/doc/copyright ${VGA_DOC_BUILD_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(VGA_TESTS)
  # The manual page against the program's own --help.
  add_test(NAME manual_lists_every_option
    COMMAND ${CMAKE_SOURCE_DIR}/tools/check-manual.sh $<TARGET_FILE:vgademo> ${VGA_DOC_BUILD_DIR}/vgademo.6.gz)
  set_tests_properties(manual_lists_every_option PROPERTIES SKIP_RETURN_CODE 77)
endif()
