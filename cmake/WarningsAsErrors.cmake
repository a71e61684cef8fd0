# With ORVALE_WARNINGS_AS_ERRORS on, a warning in the project's own code fails the
# build (scripts/test turns it on for its Release build, which is CI's), so none
# can creep in unread. Only our own files get -Werror: the framework's module
# sources compile inside the shared code, and the format wrappers and the binary
# data are the framework's or generated; their warnings are not ours to fix, so
# they stay warnings.
#
# Included after every target is defined: it collects the C and C++ sources of
# every target that lie under src/, tests/, tools/ and bench/ (whatever lists
# they come from) and appends -Werror to those files' own options.

if(NOT ORVALE_WARNINGS_AS_ERRORS)
    return()
endif()

get_property(orvale_targets DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
set(orvale_own_sources "")
foreach(target IN LISTS orvale_targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
        continue()
    endif()
    foreach(source IN LISTS sources)
        # Generator expressions name files this scan cannot see; none of ours are listed so.
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(c|cc|cpp)$")
            continue()
        endif()
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        file(RELATIVE_PATH in_build "${CMAKE_BINARY_DIR}" "${path}")
        if(NOT in_build MATCHES "^\\.\\./")
            continue() # generated in the build folder
        endif()
        file(RELATIVE_PATH in_checkout "${CMAKE_CURRENT_SOURCE_DIR}" "${path}")
        if(in_checkout MATCHES "^(src|tests|tools|bench)/")
            list(APPEND orvale_own_sources "${path}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES orvale_own_sources)

# Appended, not set: some of these files carry options of their own (-ffp-contract=off).
set_property(SOURCE ${orvale_own_sources} APPEND PROPERTY COMPILE_OPTIONS -Werror)
list(LENGTH orvale_own_sources orvale_own_source_count)
message(STATUS "Warnings are errors in the project's own ${orvale_own_source_count} source files")
