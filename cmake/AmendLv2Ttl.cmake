# Amends the description that JUCE 7.0.5's LV2 wrapper writes into the bundle, run after every
# link of the LV2 target (JUCE writes the files afresh then). What it mends, and why:
# - The atom ports are not marked optional, so hosts that connect no atom port (lilv's lv2apply)
#   refuse the plug-in; the wrapper copes with unconnected ones.
# - The plug-in is classed only as lv2:Plugin; it is an equaliser (its VST3 says Fx|EQ).
# - The author's e-mail is written as a bare <address>, which hosts read as a file next to the
#   description; it must be a mailto: IRI.
# - The version goes into dsp.ttl only, where the LV2 core says it must be in manifest.ttl, and
#   as 0.0 (JUCE takes the last two parts of 1.0.0), which the LV2 core calls a development
#   version that hosts should hide. LV2 versions count releases with an even, non-zero minor:
#   minor = 2 x (product minor + 1), micro = 2 x product patch.
# Every amendment must find the text it amends, so a changed JUCE stops the build here.
#
# Usage: cmake -DBUNDLE=<bundle dir> -DEMAIL=<address> -DVERSION=<a.b.c> -P AmendLv2Ttl.cmake

foreach(var BUNDLE EMAIL VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "AmendLv2Ttl: ${var} not given")
    endif()
endforeach()

string(REPLACE "." ";" version_parts "${VERSION}")
list(GET version_parts 1 product_minor)
list(GET version_parts 2 product_patch)
math(EXPR lv2_minor "2 * (${product_minor} + 1)")
math(EXPR lv2_micro "2 * ${product_patch}")

function(amend file_var old new)
    string(FIND "${${file_var}}" "${old}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "AmendLv2Ttl: '${old}' not found in ${file_var}")
    endif()
    string(REPLACE "${old}" "${new}" amended "${${file_var}}")
    set(${file_var} "${amended}" PARENT_SCOPE)
endfunction()

set(dsp_file "${BUNDLE}/dsp.ttl")
set(manifest_file "${BUNDLE}/manifest.ttl")
file(READ "${dsp_file}" dsp)
file(READ "${manifest_file}" manifest)

# Already amended (the script ran twice on one link): nothing more to do.
string(FIND "${dsp}" "lv2:EQPlugin" done)
if(NOT done EQUAL -1)
    return()
endif()

amend(dsp "\ta lv2:Plugin ;\n\tdoap:name" "\ta lv2:EQPlugin , lv2:Plugin ;\n\tdoap:name")
amend(dsp "\t\ta lv2:InputPort , atom:AtomPort ;\n"
          "\t\ta lv2:InputPort , atom:AtomPort ;\n\t\tlv2:portProperty lv2:connectionOptional ;\n")
amend(dsp "\t\ta lv2:OutputPort , atom:AtomPort ;\n"
          "\t\ta lv2:OutputPort , atom:AtomPort ;\n\t\tlv2:portProperty lv2:connectionOptional ;\n")
amend(dsp "\t\tfoaf:mbox <${EMAIL}> ;\n" "\t\tfoaf:mbox <mailto:${EMAIL}> ;\n")
amend(dsp "\tlv2:minorVersion 0 ;\n\tlv2:microVersion 0 ;\n" "")

string(REGEX MATCH "<[^>]+>\n\ta lv2:Plugin ;\n" plugin_subject "${manifest}")
if(NOT plugin_subject)
    message(FATAL_ERROR "AmendLv2Ttl: the plug-in is not found in manifest.ttl")
endif()
amend(manifest "${plugin_subject}"
               "${plugin_subject}\tlv2:minorVersion ${lv2_minor} ;\n\tlv2:microVersion ${lv2_micro} ;\n")

file(WRITE "${dsp_file}" "${dsp}")
file(WRITE "${manifest_file}" "${manifest}")
