#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

// The product name in two lines with the version below, scaled with the height. Display only;
// the owner sets the colour (and repaints after a change: the picture is kept). The start values
// are those of the design size 148 x 46.
class ProductLogo : public juce::Component
{
public:
    ProductLogo();

    void resized() override;
    void paint (juce::Graphics& g) override;

    static const char* const firstLine;
    static const char* const secondLine;
    static juce::String getVersionText();

    juce::Font font;
    float nameFontHeight = 16.0f;
    float versionFontHeight = 9.0f;
    int secondLineTop = 14;
    int versionTop = 30;
    int nameLineHeight = 18;
    int versionLineHeight = 10;
    juce::Colour colour{0xffffffff};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductLogo)
};

} // namespace qvtolm
