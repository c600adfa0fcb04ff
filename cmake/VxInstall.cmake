# Install rules and the Debian packages.
#
#   cmake --install build/release --prefix P     P/bin, P/share/vexaquz, desktop entry, icons, man pages
#   cpack --config build/release/CPackConfig.cmake   (or scripts/package) three .deb files:
#     vexaquz        the game and the developer tools
#     vexaquz-server the local server with its systemd unit
#     vexaquz-data   what both read: translations, configuration, sounds, puzzles, seed, bundles
#
# The programs find their data at <bin>/../share/vexaquz (src/runtime/InstallLayout.h), so an
# install moves as a whole.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(VX_INSTALL_SHARE "${CMAKE_INSTALL_DATADIR}/vexaquz")
# Relative to the prefix; Debian's tools look for units under /lib/systemd/system.
set(VX_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING "where the server's systemd unit is installed")

# A freshly built program runs from the build tree with the build's copy of the data.
foreach(program vexaquz vexaquz-server vexaquz-cli vexaquz-cli-tools)
  if(TARGET ${program})
    add_dependencies(${program} vexaquz-data)
  endif()
endforeach()

if(TARGET vexaquz)
  install(TARGETS vexaquz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
endif()
if(TARGET vexaquz-cli)
  install(TARGETS vexaquz-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
endif()
# vexaquz-cli runs it for solve and bundle, from its own folder.
if(TARGET vexaquz-cli-tools)
  install(TARGETS vexaquz-cli-tools RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
endif()
if(TARGET vexaquz-server)
  install(TARGETS vexaquz-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
endif()

foreach(dir IN LISTS VX_SHIPPED_DATA_DIRS)
  install(DIRECTORY "${VX_DATA_DIR}/${dir}" DESTINATION ${VX_INSTALL_SHARE} COMPONENT data
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
if(TARGET vexaquz-bundles)
  install(DIRECTORY "${VX_STORAGE_DIR}/" DESTINATION ${VX_INSTALL_SHARE}/storage COMPONENT data
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

install(FILES "${CMAKE_SOURCE_DIR}/packaging/vexaquz.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
if(TARGET vexaquz-icons)
  install(DIRECTORY "${VX_ICON_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT game
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# Man pages and the Debian documentation files, compressed as Debian installs them.
set(VX_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${VX_PACKAGING_OUT}")
set(VX_COMPRESSED)
function(vx_gzip source output)
  add_custom_command(OUTPUT "${output}"
    COMMAND gzip -9nc "${source}" > "${output}"
    DEPENDS "${source}" VERBATIM)
  set(VX_COMPRESSED ${VX_COMPRESSED} "${output}" PARENT_SCOPE)
endfunction()
foreach(page vexaquz.6 vexaquz-server.1 vexaquz-cli.1)
  vx_gzip("${CMAKE_SOURCE_DIR}/docs/man/${page}" "${VX_PACKAGING_OUT}/${page}.gz")
endforeach()
vx_gzip("${CMAKE_SOURCE_DIR}/packaging/changelog" "${VX_PACKAGING_OUT}/changelog.gz")
add_custom_target(vexaquz-docs ALL DEPENDS ${VX_COMPRESSED})
install(FILES "${VX_PACKAGING_OUT}/vexaquz.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES "${VX_PACKAGING_OUT}/vexaquz-cli.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT game)
install(FILES "${VX_PACKAGING_OUT}/vexaquz-server.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT server)
foreach(component_package game:vexaquz server:vexaquz-server data:vexaquz-data)
  string(REPLACE ":" ";" pair "${component_package}")
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${VX_PACKAGING_OUT}/changelog.gz"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# The unit names the program by its installed path, known only when installing (a package
# installs under /usr whatever prefix the build was configured with).
install(CODE "
  set(VX_INSTALL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VX_SYSTEMD_UNIT_DIR}/vexaquz-server.service\")
  message(STATUS \"Installing: \${unit}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/vexaquz-server.service.in\" \"\${unit}\" @ONLY)
  file(CHMOD \"\${unit}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
" COMPONENT server)

# Debian packages, one per component; their library dependencies come from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexaquz)
set(CPACK_PACKAGE_VENDOR "The VexaQuz developers")
set(CPACK_PACKAGE_CONTACT "VexaQuz developers <dev@vexaquz.invalid>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vexaquz.invalid/")
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vexaquz)
# Debian keeps section games for programs in /usr/games; ours stay in bin like every install.
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "vexaquz-data (= ${PROJECT_VERSION}), fonts-noto-cjk, fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "vexaquz-server")
set(CPACK_COMPONENT_GAME_DESCRIPTION "Xiangqi (Chinese chess) mate puzzles against an analysis engine
You play Red and mate; an analysis engine defends. A daily series, energy,
hints and undos, a shop, events, rankings and accounts, in Vietnamese,
English and Chinese. Also the developer tools (vexaquz-cli).")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vexaquz-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "vexaquz-data (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "local services of the VexaQuz Xiangqi puzzle game
Static storage, the game backend with accounts, and the Xiangqi analysis
service on one HTTP port, bound to loopback, with a systemd unit that runs it
under a user of its own with its data in /var/lib/vexaquz.")
set(CPACK_DEBIAN_DATA_PACKAGE_NAME vexaquz-data)
set(CPACK_DEBIAN_DATA_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION "data of the VexaQuz Xiangqi puzzle game
Translations, configuration, sounds, the puzzle catalogue, the server's seed
and the asset bundles shared by the vexaquz and vexaquz-server packages.")
include(CPack)
