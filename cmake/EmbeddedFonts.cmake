# The three typefaces are compiled into the library as binary data and read from memory at run
# time. Carlito is metric-compatible with Calibri and stands in for it (Debian's
# fonts-crosextra-carlito); Lato Bold comes from fonts-lato.
set(qvtolm_font_files
    /usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf
    /usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf
    /usr/share/fonts/truetype/lato/Lato-Bold.ttf)

foreach(font_file IN LISTS qvtolm_font_files)
    if(NOT EXISTS "${font_file}")
        message(FATAL_ERROR "Font file ${font_file} is missing: install the Debian packages "
                            "fonts-crosextra-carlito and fonts-lato (scripts/install-deps.sh does).")
    endif()
endforeach()

juce_add_binary_data(QvTolmFonts
    NAMESPACE qvtolm::EmbeddedFontData
    HEADER_NAME EmbeddedFontData.h
    SOURCES ${qvtolm_font_files})

set_target_properties(QvTolmFonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(QvTolm PUBLIC QvTolmFonts)
