#include "resources/EmbeddedFonts.h"

#include <gtest/gtest.h>

TEST (EmbeddedFonts, EachFaceIsReadFromMemoryWithItsFamilyAndStyle)
{
    struct Case
    {
        TolmEqFonts::Face face;
        const char* family;
        const char* style;
    };
    // Carlito stands in for Calibri, with the same metrics.
    for (const auto& c : {Case{TolmEqFonts::Face::calibriRegular, "Carlito", "Regular"},
                          Case{TolmEqFonts::Face::calibriBold, "Carlito", "Bold"},
                          Case{TolmEqFonts::Face::latoBold, "Lato", "Bold"}})
    {
        const auto typeface = TolmEqFonts::createTypeface (c.face);
        ASSERT_NE (typeface, nullptr) << c.family << " " << c.style;
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);

        const auto font = TolmEqFonts::createFont (c.face);
        EXPECT_EQ (font.getTypefaceName(), c.family);
        EXPECT_FLOAT_EQ (font.getHeight(), juce::Font().getHeight());
        EXPECT_GT (font.getStringWidthFloat ("LO BOOST"), 10.0f) << "the face has glyphs";
    }
}
