# Packs the factory presets into the ZIP that the plug-in embeds. The library
# expects the folder entries "Presets/" and "Presets/Factory/" before the files,
# so the archive is written from a staging copy of that folder tree.
file(GLOB ORVALE_FACTORY_PRESETS CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/presets/Factory/*.ftprs)
list(SORT ORVALE_FACTORY_PRESETS)
# Editing a preset must rebuild the archive, not only adding or removing one.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVALE_FACTORY_PRESETS})

set(ORVALE_FACTORY_STAGING "${CMAKE_BINARY_DIR}/factory-archive")
set(ORVALE_FACTORY_ARCHIVE "${ORVALE_FACTORY_STAGING}/FactoryPresets.zip")
file(REMOVE_RECURSE "${ORVALE_FACTORY_STAGING}")
file(MAKE_DIRECTORY "${ORVALE_FACTORY_STAGING}/Presets/Factory")
if(ORVALE_FACTORY_PRESETS)
    file(COPY ${ORVALE_FACTORY_PRESETS} DESTINATION "${ORVALE_FACTORY_STAGING}/Presets/Factory")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf "${ORVALE_FACTORY_ARCHIVE}" --format=zip
            "--mtime=2026-01-01 00:00:00 UTC" Presets
    WORKING_DIRECTORY "${ORVALE_FACTORY_STAGING}"
    RESULT_VARIABLE ORVALE_ZIP_RESULT)
if(NOT ORVALE_ZIP_RESULT EQUAL 0)
    message(FATAL_ERROR "Could not write the factory preset archive")
endif()
