# The VST 3 format target compiles a patched copy of the framework's VST 3 wrapper
# instead of the system's: the wrapper's edit controller tells the host about the
# values of a restored state on the next turn of the message loop rather than from
# inside the host's setComponentState call, where a host holding a lock it takes
# again in restartComponent would wait on itself for good. Why, what the patch
# changes and when to drop it: docs/juce-vst3-wrapper-patch.md.
#
# The copy is made at configure time from the installed framework, in the build
# folder (the system files stay as they are), and only the VST 3 target compiles
# it: the shared code, the other formats, the tests and the tools keep the
# framework's own modules. It is rewritten only when its text changes, so a
# configure run alone never makes the wrapper compile again, and its path inside
# the build folder keeps the compiler cache serving other clones.

# Off only to check whether a new framework still needs the patch (see the document).
option(ORVALE_PATCH_VST3_WRAPPER "Compile the VST 3 format with the patched copy of the framework's wrapper" ON)
if(NOT ORVALE_PATCH_VST3_WRAPPER)
    return()
endif()

set(ORVALE_JUCE_CLIENT_DIR "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(ORVALE_VST3_WRAPPER_PATCH "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-async-restart.patch")
set(ORVALE_PATCHED_CLIENT_DIR "${CMAKE_BINARY_DIR}/juce-patched/juce_audio_plugin_client")
set(ORVALE_VST3_WRAPPER_SOURCE "${ORVALE_JUCE_CLIENT_DIR}/VST3/juce_VST3_Wrapper.cpp")
set(ORVALE_VST3_CLIENT_SOURCE "${ORVALE_JUCE_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp")

foreach(input "${ORVALE_VST3_WRAPPER_SOURCE}" "${ORVALE_VST3_CLIENT_SOURCE}")
    if(NOT EXISTS "${input}")
        message(FATAL_ERROR "The framework's VST 3 wrapper is not where JUCE ${JUCE_VERSION} keeps it: ${input}")
    endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${ORVALE_VST3_WRAPPER_PATCH}" "${ORVALE_VST3_WRAPPER_SOURCE}" "${ORVALE_VST3_CLIENT_SOURCE}")

find_program(ORVALE_PATCH_PROGRAM patch REQUIRED)

# The framework's files end their lines with CR LF; the patch is kept with plain
# line ends, so the copy is patched with plain line ends too.
set(work_dir "${CMAKE_BINARY_DIR}/juce-patched/work")
file(REMOVE_RECURSE "${work_dir}")
file(READ "${ORVALE_VST3_WRAPPER_SOURCE}" wrapper_text)
string(REPLACE "\r\n" "\n" wrapper_text "${wrapper_text}")
file(WRITE "${work_dir}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp" "${wrapper_text}")
execute_process(
    COMMAND "${ORVALE_PATCH_PROGRAM}" -p1 --batch --forward --silent --no-backup-if-mismatch
            -d "${work_dir}" -i "${ORVALE_VST3_WRAPPER_PATCH}"
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "${ORVALE_VST3_WRAPPER_PATCH} no longer applies to ${ORVALE_VST3_WRAPPER_SOURCE} "
                        "(see docs/juce-vst3-wrapper-patch.md):\n${patch_output}")
endif()
file(MAKE_DIRECTORY "${ORVALE_PATCHED_CLIENT_DIR}/VST3")
file(COPY_FILE "${work_dir}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
     "${ORVALE_PATCHED_CLIENT_DIR}/VST3/juce_VST3_Wrapper.cpp" ONLY_IF_DIFFERENT)
file(COPY_FILE "${ORVALE_VST3_CLIENT_SOURCE}" "${ORVALE_PATCHED_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp"
     ONLY_IF_DIFFERENT)
file(REMOVE_RECURSE "${work_dir}")

# The format's wrapper target lists the module's translation units; the VST 3 one
# is swapped for the copy, in that list only.
get_target_property(client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND client_sources "${ORVALE_VST3_CLIENT_SOURCE}" client_index)
if(client_index LESS 0)
    message(FATAL_ERROR "juce::juce_audio_plugin_client_VST3 no longer compiles ${ORVALE_VST3_CLIENT_SOURCE}")
endif()
list(REMOVE_AT client_sources ${client_index})
list(INSERT client_sources ${client_index} "${ORVALE_PATCHED_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${client_sources}")

# The wrapper includes the module's helpers by relative paths ("../utility/…"). The
# copy's folder has no such neighbours, so the compiler looks beside the original
# wrapper next, and finds the installed helpers themselves (copies of them would be
# second definitions of headers the module also includes by their real path).
set_source_files_properties("${ORVALE_PATCHED_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp"
    PROPERTIES COMPILE_OPTIONS "-iquote;${ORVALE_JUCE_CLIENT_DIR}/VST3")
