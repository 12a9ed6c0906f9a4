# Debian's JUCE 7.0.5 stays the dependency. Where one of its wrappers is at fault in a way our own
# code cannot mend, the build uses a copy of the affected module with a minimal patch: one patch
# file per fault under cmake/, each saying what it mends and why. The copies live in the build
# tree and are made again whenever a patch or the JUCE installation changes.

find_program(QVTOLM_PATCH_PROGRAM patch REQUIRED)
set(QVTOLM_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")

# qvtolm_patch_juce_module(<module> <patch file>...)
function(qvtolm_patch_juce_module module)
    set(copy "${QVTOLM_PATCHED_JUCE_DIR}/${module}")
    set(stamp "${QVTOLM_PATCHED_JUCE_DIR}/${module}.stamp")

    set(fingerprint "${JUCE_MODULES_DIR}/${module}")
    foreach(patch_file IN LISTS ARGN)
        file(SHA256 "${patch_file}" hash)
        string(APPEND fingerprint ";${hash}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
    endforeach()

    if(EXISTS "${stamp}")
        file(READ "${stamp}" previous)
        if(previous STREQUAL fingerprint AND IS_DIRECTORY "${copy}")
            return()
        endif()
    endif()

    file(REMOVE_RECURSE "${copy}")
    file(REMOVE "${stamp}")
    file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${QVTOLM_PATCHED_JUCE_DIR}")

    foreach(patch_file IN LISTS ARGN)
        execute_process(COMMAND "${QVTOLM_PATCH_PROGRAM}" --batch --forward -p1 -d "${QVTOLM_PATCHED_JUCE_DIR}" -i "${patch_file}"
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${patch_file} does not apply to ${JUCE_MODULES_DIR}/${module}:\n${output}")
        endif()
    endforeach()

    file(WRITE "${stamp}" "${fingerprint}")
    message(STATUS "Patched copy of ${module}: ${copy}")
endfunction()
