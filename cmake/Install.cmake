# Install layout and the Debian package.
#
# `cmake --install <build> --prefix <prefix>` puts everything under one prefix in
# the folders Linux hosts and desktops look in:
#   lib/vst3/ORVALE Filter.vst3          the VST 3 bundle
#   lib/lv2/ORVALE Filter.lv2            the LV2 bundle, with the factory presets
#   share/vst3/presets/ORVALE/ORVALE Filter
#                                        the factory presets as VST 3 preset files
#   bin/orvale-filter                    the Standalone application
#   bin/orvale-render                    the command-line renderer
#   share/applications, share/icons/hicolor, share/man/man1, share/doc/orvale-filter
# The plug-in folders are lib/vst3 and lib/lv2 even where the distribution puts
# libraries in a multiarch folder: those two are the paths hosts scan.
#
# `cpack -G DEB` (see scripts/package) packs the same layout under /usr.
# Developers keep using scripts/build, which copies the bundles into ~/.vst3 and
# ~/.lv2 (and the VST 3 presets into ~/.vst3/presets) and needs none of this.

set(ORVALE_PACKAGE_NAME "orvale-filter")
set(ORVALE_PACKAGE_MAINTAINER "ORVALE <packages@orvale.audio>"
    CACHE STRING "Maintainer field of the Debian package")

set(ORVALE_VST3_INSTALL_DIR "lib/vst3")
set(ORVALE_LV2_INSTALL_DIR "lib/lv2")
set(ORVALE_DOC_INSTALL_DIR "share/doc/${ORVALE_PACKAGE_NAME}")

# Installing (and so packaging) takes what the build made instead of building
# everything first, tests and benchmarks included: build `orvale_products`
# (below) before `cmake --install` or `cpack`.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(ORVALE_PACKAGING_DIR "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set(ORVALE_ARTEFACTS_DIR "${CMAKE_BINARY_DIR}/OrvaleFilter_artefacts/$<CONFIG>")

# Folders that install() creates on its way get the usual permissions whatever
# the umask of the person packaging.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# ---------------------------------------------------------------- plug-in bundles
# Shared objects that hosts open with dlopen need no execute bit.
foreach(format VST3 LV2)
    string(TOLOWER "${format}" extension)
    install(DIRECTORY "${ORVALE_ARTEFACTS_DIR}/${format}/ORVALE Filter.${extension}"
        DESTINATION "${ORVALE_${format}_INSTALL_DIR}"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
        COMPONENT Runtime)
endforeach()

# The VST 3 presets go where VST 3 hosts on Linux look for a plug-in's factory
# presets: share/vst3/presets/<vendor>/<plug-in name>.
install(DIRECTORY "${ORVALE_VST3_PRESETS_DIR}/"
    DESTINATION "share/vst3/presets/ORVALE/ORVALE Filter"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    COMPONENT Runtime
    FILES_MATCHING PATTERN "*.vstpreset")

# ---------------------------------------------------------------- programs
# JUCE names the Standalone after the product; on PATH it goes by a command name.
install(PROGRAMS "$<TARGET_FILE:OrvaleFilter_Standalone>"
    DESTINATION bin
    RENAME orvale-filter
    COMPONENT Runtime)
install(TARGETS orvale-render RUNTIME DESTINATION bin COMPONENT Runtime)

# Stripped as Debian's own packages are (`--strip` or CPack asks for it): symbols
# and the compiler's notes go, the build id stays. install(DIRECTORY) and
# install(PROGRAMS) never strip on their own.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        set(orvale_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        file(GLOB_RECURSE orvale_objects
            \"\${orvale_root}/${ORVALE_VST3_INSTALL_DIR}/ORVALE Filter.vst3/*.so\"
            \"\${orvale_root}/${ORVALE_LV2_INSTALL_DIR}/ORVALE Filter.lv2/*.so\")
        foreach(object IN LISTS orvale_objects)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                    --remove-section=.note \"\${object}\" RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR \"strip failed on \${object}\")
            endif()
        endforeach()
        foreach(program orvale-filter orvale-render)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                    \"\${orvale_root}/bin/\${program}\" RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR \"strip failed on \${program}\")
            endif()
        endforeach()
    endif()
" COMPONENT Runtime)

# ---------------------------------------------------------------- desktop, icons, manuals, documents
install(FILES "${ORVALE_PACKAGING_DIR}/orvale-filter.desktop"
    DESTINATION share/applications
    COMPONENT Runtime)
install(FILES "${ORVALE_PACKAGING_DIR}/icons/orvale-filter.svg"
    DESTINATION share/icons/hicolor/scalable/apps
    COMPONENT Runtime)
foreach(size 48 128 256)
    install(FILES "${ORVALE_PACKAGING_DIR}/icons/orvale-filter-${size}.png"
        DESTINATION "share/icons/hicolor/${size}x${size}/apps"
        RENAME orvale-filter.png
        COMPONENT Runtime)
endforeach()

# Manual pages and the changelog are installed compressed, as Debian wants them;
# gzip -n keeps the files free of time stamps so packages build reproducibly.
find_program(ORVALE_GZIP gzip REQUIRED)
set(ORVALE_COMPRESSED_DIR "${CMAKE_BINARY_DIR}/packaging")
set(ORVALE_COMPRESSED_FILES)
foreach(name orvale-render.1 orvale-filter.1 changelog)
    set(compressed "${ORVALE_COMPRESSED_DIR}/${name}.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${ORVALE_COMPRESSED_DIR}"
        COMMAND "${ORVALE_GZIP}" -9 -n -c "${ORVALE_PACKAGING_DIR}/${name}" > "${compressed}"
        DEPENDS "${ORVALE_PACKAGING_DIR}/${name}"
        VERBATIM)
    list(APPEND ORVALE_COMPRESSED_FILES "${compressed}")
endforeach()
add_custom_target(orvale_packaging_files ALL DEPENDS ${ORVALE_COMPRESSED_FILES})

# Everything the install rules pick up, without the tests and benchmarks:
# `cmake --build <build> --target orvale_products` before `cmake --install`.
add_custom_target(orvale_products)
add_dependencies(orvale_products
    OrvaleFilter_VST3 OrvaleFilter_LV2 OrvaleFilter_Standalone orvale-render orvale_vst3_presets
    orvale_packaging_files)

install(FILES "${ORVALE_COMPRESSED_DIR}/orvale-render.1.gz" "${ORVALE_COMPRESSED_DIR}/orvale-filter.1.gz"
    DESTINATION share/man/man1
    COMPONENT Runtime)
install(FILES "${ORVALE_PACKAGING_DIR}/copyright" "${ORVALE_COMPRESSED_DIR}/changelog.gz"
    DESTINATION "${ORVALE_DOC_INSTALL_DIR}"
    COMPONENT Runtime)

# ---------------------------------------------------------------- Debian package
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${ORVALE_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "ORVALE")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ORVALE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "resonant multimode filter plug-in (VST 3, LV2, standalone)")
# CPack puts the summary above this as the first line of the description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A stereo filter for music production: low-pass, high-pass, band-pass or
notch, one section or two in series, whose cutoff follows an envelope
follower and a tempo-syncable LFO with a stereo phase offset, wrapped in
input gain, soft saturation, output gain and dry/wet. It has a resizable
editor with an XY pad over the live filter response, thirty factory presets,
user presets and favourites.
.
This package contains the VST 3 plug-in (in /usr/lib/vst3) with its factory
presets for the host's preset browser, the LV2 plug-in (in /usr/lib/lv2) with
its factory presets, the standalone application orvale-filter for JACK or ALSA,
and orvale-render, which runs audio files through the VST 3 plug-in from the
command line.")

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvale.audio")
# The run-time libraries come from what the binaries link, through dpkg-shlibdeps,
# plus those JUCE opens itself at run time, which dpkg-shlibdeps cannot see: the
# X11 libraries of every window (the editor, the Standalone), and JACK, which
# the Standalone offers when it is there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")

include(CPack)
