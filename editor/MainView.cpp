/*
 * Builds the front panel, ties its controls to the parameter model and draws the textured backdrop
 * behind them. The constructor captions and binds the controls before adding them as children;
 * resized() then places them from MainViewLayout and renders a new background, which paint() turns
 * into cached opaque copies. getParamIndexForChild() goes the other way, from a component back to
 * its parameter. The model and the look-and-feel are held by reference and must outlive the view.
 */
#include "editor/MainView.h"

#include "controls/RenderNoise.h"
#include "controls/ScreenImage.h"
#include "controls/ValueParser.h"
#include "core/ParameterIndices.h"
#include "resources/EmbeddedFonts.h"

namespace qvtolm
{

// The position in this array ties together an encoder, its parameter and its rectangle in
// MainViewLayout::encoders, so a reorder must touch the layout too.
const int MainView::encoderParameters[MainView::numEncoders] = {Param::loBoost, Param::loCut, Param::hiBoostCurve,
                                                                Param::hiBoost, Param::hiCut, Param::gain};

namespace
{
const juce::Colour logoColour{0xfff5f6f7};
}

MainView::MainView (ParamsManager& modelToUse, PanelLookAndFeel& lookAndFeelToUse)
    : model (modelToUse)
    , lookAndFeel (lookAndFeelToUse)
{
    productLogo.font = EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f);
    productLogo.colour = juce::Colour (0xffffffff);
    makerLogo.mainColour = juce::Colour (0xffffffff);
    makerLogo.shadowColour = juce::Colour (0x00000000);
    makerLogo.outlineColour = juce::Colour (0x00000000);

    engageButton.setLookAndFeel (&lookAndFeel);
    engageButton.getCaption().setText ("ENGAGE", juce::dontSendNotification);
    engageButton.bindToParameter (model, Param::engage);

    struct SwitchSetup
    {
        PanelSwitch& control;
        const char* caption;
        juce::StringArray positions;
        int index;
    };
    // The number of texts matches the second constructor argument of each switch in the header: 4,
    // 10 and 3.
    const SwitchSetup switches[] = {
        {loHzSwitch, "Hz", {"20", "30", "60", "100"}, Param::loHz},
        {hiBoostKHzSwitch, "KHz", {"3", "4", "5", "6", "8", "10", "12", "16", "20", "28"}, Param::hiBoostKHz},
        {hiCutKHzSwitch, "KHz", {"5", "10", "20"}, Param::hiCutKHz},
    };
    for (auto& s : switches)
    {
        s.control.setLookAndFeel (&lookAndFeel);
        s.control.getCaption().setText (s.caption, juce::dontSendNotification);
        s.control.setPositionTexts (s.positions);
        s.control.bindToParameter (model, s.index);
    }

    for (int i = 0; i < numEncoders; ++i)
    {
        encoders[i].setLookAndFeel (&lookAndFeel);
        encoders[i].attachToParameter (model, encoderParameters[i]);
    }

    hpfPanel.attachKnobToParameter (model, Param::hpfFrequency);
    hpfPanel.attachToParameters (model, Param::hpfEngage);
    hpfPanel.getEngageButton().getCaption().setText ("ENGAGE", juce::dontSendNotification);
    hpfPanel.skewForCentre (100.0);

    installTextConverters();

    makerLogo.mainColour = logoColour;
    productLogo.colour = logoColour;

    for (auto* button : {static_cast<PanelButton*> (&engageButton), static_cast<PanelButton*> (&loHzSwitch),
                         static_cast<PanelButton*> (&hiBoostKHzSwitch), static_cast<PanelButton*> (&hiCutKHzSwitch)})
        button->addToParent (this);

    for (auto& encoder : encoders)
        encoder.addToParent (*this, true);

    addAndMakeVisible (hpfPanel);
    addAndMakeVisible (makerLogo);
    addAndMakeVisible (productLogo);

    // renderBackground() gives pixels of full alpha over the whole view, so nothing behind it
    // needs painting.
    setOpaque (true);
}

MainView::~MainView()
{
    // Takes the shared look-and-feel off the controls before their destructors run, so that they
    // do not refer to it while being torn down.
    for (int i = numEncoders; --i >= 0;)
        encoders[i].setLookAndFeel (nullptr);

    for (auto* button : {static_cast<PanelButton*> (&hiCutKHzSwitch), static_cast<PanelButton*> (&hiBoostKHzSwitch),
                         static_cast<PanelButton*> (&loHzSwitch), static_cast<PanelButton*> (&engageButton)})
        button->setLookAndFeel (nullptr);
}

void MainView::installTextConverters()
{
    for (auto& encoder : encoders)
    {
        encoder.textFromValueFunction = [] (double value)
        { return juce::String ((double) (float) value, 1); };
        // The encoder owns this lambda and sits in a fixed array, so the captured reference stays
        // valid as long as the lambda can be called.
        encoder.valueFromTextFunction = [&encoder] (const juce::String& text)
        {
            auto copy = text;
            if (parseValueWithUnit (copy, {}))
                return (double) (float) copy.getDoubleValue();

            encoder.valueChanged(); // show the kept value again
            return (double) (float) encoder.getValue();
        };
        // Refreshes the text now, because it was made before the new converter was in place.
        encoder.valueChanged();
    }
}

juce::Image MainView::renderBackground (int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, false);
    {
        // This block must end before the Graphics below is made: the pixel access is released, and
        // on some platforms written back, when BitmapData is destroyed.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
            for (int x = 0; x < width; ++x)
            {
                // Equal channels keep the noise colourless; a random 137 gives 7 + 26 = 33. At
                // alpha 255 the premultiplied pixel needs no further scaling.
                const auto grey = (juce::uint8) (RenderNoise::next() % 10 + 26);
                line[x].setARGB (255, grey, grey, grey);
            }
        }
    }

    juce::Graphics g (image);
    // Alpha 6 of 255 at both edges fades to nothing at half height, so a grey of 30 becomes about
    // 35 at the very top and stays 30 in the middle.
    juce::ColourGradient gradient (juce::Colours::white.withAlpha ((juce::uint8) 6), 0.0f, 0.0f,
                                   juce::Colours::white.withAlpha ((juce::uint8) 6), 0.0f, (float) height, false);
    gradient.addColour (0.5, juce::Colour (0x00ffffffu));
    g.setGradientFill (gradient);
    g.fillRect (image.getBounds());
    return image;
}

void MainView::paint (juce::Graphics& g)
{
    // The view is drawn through the editor's scale. A copy of the background at the pixel size
    // it lands on (made once per scale, opaque) lets a repaint copy pixels instead of resampling
    // and blending them.
    if (backgroundImage.isNull())
        return;

    // The opaque copy at the background's own size is made once; other scales start from it.
    if (opaqueBackground.isNull())
        opaqueBackground = backgroundImage.convertedToFormat (juce::Image::RGB);
    screenBackground.paintImage (g, opaqueBackground, juce::Image::RGB);
}

void MainView::resized()
{
    const auto layout = MainViewLayout::compute (getWidth(), getHeight());

    hpfPanel.setBounds (layout.hpfPanel);

    engageButton.setBounds (layout.engageButton);
    loHzSwitch.setBounds (layout.loHzSwitch);
    hiBoostKHzSwitch.setBounds (layout.hiBoostKHzSwitch);
    hiCutKHzSwitch.setBounds (layout.hiCutKHzSwitch);

    // Both cached copies go with the old background: paint() rebuilds the opaque one only when it
    // is null, and would otherwise keep drawing the old size.
    backgroundImage = {};
    opaqueBackground = {};
    screenBackground.invalidate();
    backgroundImage = renderBackground (getWidth(), getHeight());

    for (int i = 0; i < numEncoders; ++i)
        encoders[i].setBounds (layout.encoders[i]);

    makerLogo.setBounds (layout.makerLogo);
    productLogo.setBounds (layout.productLogo);
}

int MainView::getParamIndexForChild (juce::Component* component) const
{
    if (component == nullptr)
        return -1;

    // Buttons and switches also answer for components nested in them; the encoders below match
    // only by identity.
    auto isOrIsInside = [component] (const juce::Component& c)
    { return component == &c || c.isParentOf (component); };

    if (isOrIsInside (engageButton))
        return Param::engage;
    if (isOrIsInside (loHzSwitch))
        return Param::loHz;
    if (isOrIsInside (hiBoostKHzSwitch))
        return Param::hiBoostKHz;
    if (isOrIsInside (hiCutKHzSwitch))
        return Param::hiCutKHz;

    for (int i = 0; i < numEncoders; ++i)
        if (component == &encoders[i])
            return encoderParameters[i];

    // isParentOf() is false for the panel itself, so asking about the panel rather than something
    // in it gives -1.
    if (hpfPanel.isParentOf (component))
        return hpfPanel.getParamIndexForChild (component);

    return -1;
}

} // namespace qvtolm
