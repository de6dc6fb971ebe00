# The Debian package: what `cmake --install` puts under a prefix, installed
# under /usr. `make deb` builds it into build/packages/.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D scene editor and screensaver player")
# The binary package's control file has no field of its own for the licence,
# so the description names it, and the copyright file says it in full.
set(TESSARINE_LICENSE GPL-3.0-or-later)
# Below the summary, in lines of at most 80 characters as Debian's tools
# want them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tessarine builds animated 3D scenes from X meshes, lights and textures,
and packs lists of them with music into screensavers, demos, installers
and modules.
Licence: ${TESSARINE_LICENSE}.")
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION share/doc/tessarine)
# The address lintian wants to be a real domain; a build for others gives
# its own (-DTESSARINE_PACKAGE_CONTACT="Name <address>").
set(TESSARINE_PACKAGE_CONTACT "Tessarine developers <tessarine@tessarine.invalid>" CACHE STRING
  "The maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${TESSARINE_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# The build keeps its debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)

# The libraries the executables and plug-ins link are found by dpkg-shlibdeps
# (dpkg-dev). It cannot see what is opened at run time: Mesa's EGL vendor
# library and its drivers, reached through libglvnd, are named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
find_program(TESSARINE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TESSARINE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # The runtime packages of the libraries in scripts/install-deps, by hand.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    ", libc6, libstdc++6, libgcc-s1, zlib1g, libjpeg62-turbo, libepoxy0, libegl1, libpng16-16"
    ", libassimp5, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libavformat59, libavcodec59, libswscale6"
    ", libavutil57, libqt6core6, libqt6gui6, libqt6widgets6, libqt6opengl6, libqt6openglwidgets6"
    ", libqt6svg6")
endif()
# MIDI music needs a soundfont or Timidity's patches; the desktop reads the
# file types the package installs through shared-mime-info.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | freepats, shared-mime-info")

# Every Debian package carries, besides its copyright file and compressed
# as dpkg wants them (gzip -9n: no name or time inside, so builds compare
# equal), a changelog and the programs' manual pages. The changelog's date
# is the source's (SOURCE_DATE_EPOCH) when given.
string(TIMESTAMP TESSARINE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
find_program(TESSARINE_GZIP gzip REQUIRED)
set(compressed_docs)
foreach(source ${PROJECT_BINARY_DIR}/debian/changelog ${PROJECT_SOURCE_DIR}/resources/man/tessarine.1
               ${PROJECT_SOURCE_DIR}/resources/man/tessarine-cli.1)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/${name}.gz
    COMMAND ${TESSARINE_GZIP} -9n -c ${source} > ${PROJECT_BINARY_DIR}/debian/${name}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND compressed_docs ${PROJECT_BINARY_DIR}/debian/${name}.gz)
endforeach()
add_custom_target(tessarine_package_docs ALL DEPENDS ${compressed_docs})
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION share/doc/tessarine)
install(FILES ${PROJECT_BINARY_DIR}/debian/tessarine.1.gz ${PROJECT_BINARY_DIR}/debian/tessarine-cli.1.gz
  DESTINATION share/man/man1)

include(CPack)
