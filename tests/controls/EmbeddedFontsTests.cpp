/*
 * Loads three embedded faces from memory and checks the family and style names they report, then
 * checks that a font made from the same face keeps the family and measures text.
 */
#include "resources/EmbeddedFonts.h"

#include <gtest/gtest.h>

TEST (EmbeddedFonts, EachFaceIsReadFromMemoryWithItsFamilyAndStyle)
{
    struct Case
    {
        qvtolm::EmbeddedFonts::Face face;
        const char* family;
        const char* style;
    };
    // Carlito stands in for Calibri, with the same metrics.
    for (const auto& c : {Case{qvtolm::EmbeddedFonts::Face::calibriRegular, "Carlito", "Regular"},
                          Case{qvtolm::EmbeddedFonts::Face::calibriBold, "Carlito", "Bold"},
                          Case{qvtolm::EmbeddedFonts::Face::latoBold, "Lato", "Bold"}})
    {
        const auto typeface = qvtolm::EmbeddedFonts::createTypeface (c.face);
        // A null typeface ends the test here, before the lines below dereference it.
        ASSERT_NE (typeface, nullptr) << c.family << " " << c.style;
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);

        const auto font = qvtolm::EmbeddedFonts::createFont (c.face);
        EXPECT_EQ (font.getTypefaceName(), c.family);
        // createFont gets only the face, so the height is expected to be that of a default
        // juce::Font.
        EXPECT_FLOAT_EQ (font.getHeight(), juce::Font().getHeight());
        EXPECT_GT (font.getStringWidthFloat ("LO BOOST"), 10.0f) << "the face has glyphs";
    }
}
