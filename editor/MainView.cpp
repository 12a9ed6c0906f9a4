#include "editor/MainView.h"

#include "controls/RenderNoise.h"
#include "controls/ScreenImage.h"
#include "controls/ValueParser.h"
#include "core/ParameterIndices.h"
#include "resources/EmbeddedFonts.h"

using namespace juce;

const int MainView::encoderParameters[MainView::numEncoders] = {qvtolm::Param::loBoost, qvtolm::Param::loCut, qvtolm::Param::hiBoostCurve,
                                                                qvtolm::Param::hiBoost, qvtolm::Param::hiCut, qvtolm::Param::gain};

namespace
{
const Colour logoColour{0xfff5f6f7};
}

MainView::MainView (qvtolm::ParamsManager& modelToUse, qvtolm::PanelLookAndFeel& lookAndFeelToUse)
    : model (modelToUse)
    , lookAndFeel (lookAndFeelToUse)
{
    productLogo.font = qvtolm::EmbeddedFonts::createFont (qvtolm::EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f);
    productLogo.colour = Colour (0xffffffff);
    makerLogo.mainColour = Colour (0xffffffff);
    makerLogo.shadowColour = Colour (0x00000000);
    makerLogo.outlineColour = Colour (0x00000000);

    engageButton.setLookAndFeel (&lookAndFeel);
    engageButton.getCaption().setText ("ENGAGE", dontSendNotification);
    engageButton.bindToParameter (model, qvtolm::Param::engage);

    struct SwitchSetup
    {
        qvtolm::PanelSwitch& control;
        const char* caption;
        StringArray positions;
        int index;
    };
    const SwitchSetup switches[] = {
        {loHzSwitch, "Hz", {"20", "30", "60", "100"}, qvtolm::Param::loHz},
        {hiBoostKHzSwitch, "KHz", {"3", "4", "5", "6", "8", "10", "12", "16", "20", "28"}, qvtolm::Param::hiBoostKHz},
        {hiCutKHzSwitch, "KHz", {"5", "10", "20"}, qvtolm::Param::hiCutKHz},
    };
    for (auto& s : switches)
    {
        s.control.setLookAndFeel (&lookAndFeel);
        s.control.getCaption().setText (s.caption, dontSendNotification);
        s.control.setPositionTexts (s.positions);
        s.control.bindToParameter (model, s.index);
    }

    for (int i = 0; i < numEncoders; ++i)
    {
        encoders[i].setLookAndFeel (&lookAndFeel);
        encoders[i].attachToParameter (model, encoderParameters[i]);
    }

    hpfPanel.attachKnobToParameter (model, qvtolm::Param::hpfFrequency);
    hpfPanel.attachToParameters (model, qvtolm::Param::hpfEngage);
    hpfPanel.getEngageButton().getCaption().setText ("ENGAGE", dontSendNotification);
    hpfPanel.skewForCentre (100.0);

    installTextConverters();

    makerLogo.mainColour = logoColour;
    productLogo.colour = logoColour;

    for (auto* button : {static_cast<qvtolm::PanelButton*> (&engageButton), static_cast<qvtolm::PanelButton*> (&loHzSwitch),
                         static_cast<qvtolm::PanelButton*> (&hiBoostKHzSwitch), static_cast<qvtolm::PanelButton*> (&hiCutKHzSwitch)})
        button->addToParent (this);

    for (auto& encoder : encoders)
        encoder.addToParent (*this, true);

    addAndMakeVisible (hpfPanel);
    addAndMakeVisible (makerLogo);
    addAndMakeVisible (productLogo);

    setOpaque (true);
}

MainView::~MainView()
{
    for (int i = numEncoders; --i >= 0;)
        encoders[i].setLookAndFeel (nullptr);

    for (auto* button : {static_cast<qvtolm::PanelButton*> (&hiCutKHzSwitch), static_cast<qvtolm::PanelButton*> (&hiBoostKHzSwitch),
                         static_cast<qvtolm::PanelButton*> (&loHzSwitch), static_cast<qvtolm::PanelButton*> (&engageButton)})
        button->setLookAndFeel (nullptr);
}

void MainView::installTextConverters()
{
    for (auto& encoder : encoders)
    {
        encoder.textFromValueFunction = [] (double value)
        { return String ((double) (float) value, 1); };
        encoder.valueFromTextFunction = [&encoder] (const String& text)
        {
            auto copy = text;
            if (qvtolm::parseValueWithUnit (copy, {}))
                return (double) (float) copy.getDoubleValue();

            encoder.valueChanged(); // show the kept value again
            return (double) (float) encoder.getValue();
        };
        encoder.valueChanged();
    }
}

Image MainView::renderBackground (int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};

    Image image (Image::ARGB, width, height, false);
    {
        const Image::BitmapData pixels (image, Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            auto* line = reinterpret_cast<PixelARGB*> (pixels.getLinePointer (y));
            for (int x = 0; x < width; ++x)
            {
                const auto grey = (uint8) (qvtolm::RenderNoise::next() % 10 + 26);
                line[x].setARGB (255, grey, grey, grey);
            }
        }
    }

    Graphics g (image);
    ColourGradient gradient (Colours::white.withAlpha ((uint8) 6), 0.0f, 0.0f,
                             Colours::white.withAlpha ((uint8) 6), 0.0f, (float) height, false);
    gradient.addColour (0.5, Colour (0x00ffffffu));
    g.setGradientFill (gradient);
    g.fillRect (image.getBounds());
    return image;
}

void MainView::paint (Graphics& g)
{
    // The view is drawn through the editor's scale. A copy of the background at the pixel size
    // it lands on (made once per scale, opaque) lets a repaint copy pixels instead of resampling
    // and blending them.
    if (backgroundImage.isNull())
        return;

    // The opaque copy at the background's own size is made once; other scales start from it.
    if (opaqueBackground.isNull())
        opaqueBackground = backgroundImage.convertedToFormat (Image::RGB);
    screenBackground.paintImage (g, opaqueBackground, Image::RGB);
}

void MainView::resized()
{
    const auto layout = MainViewLayout::compute (getWidth(), getHeight());

    hpfPanel.setBounds (layout.hpfPanel);

    engageButton.setBounds (layout.engageButton);
    loHzSwitch.setBounds (layout.loHzSwitch);
    hiBoostKHzSwitch.setBounds (layout.hiBoostKHzSwitch);
    hiCutKHzSwitch.setBounds (layout.hiCutKHzSwitch);

    backgroundImage = {};
    opaqueBackground = {};
    screenBackground.invalidate();
    backgroundImage = renderBackground (getWidth(), getHeight());

    for (int i = 0; i < numEncoders; ++i)
        encoders[i].setBounds (layout.encoders[i]);

    makerLogo.setBounds (layout.makerLogo);
    productLogo.setBounds (layout.productLogo);
}

int MainView::getParamIndexForChild (Component* component) const
{
    if (component == nullptr)
        return -1;

    auto isOrIsInside = [component] (const Component& c)
    { return component == &c || c.isParentOf (component); };

    if (isOrIsInside (engageButton))
        return qvtolm::Param::engage;
    if (isOrIsInside (loHzSwitch))
        return qvtolm::Param::loHz;
    if (isOrIsInside (hiBoostKHzSwitch))
        return qvtolm::Param::hiBoostKHz;
    if (isOrIsInside (hiCutKHzSwitch))
        return qvtolm::Param::hiCutKHz;

    for (int i = 0; i < numEncoders; ++i)
        if (component == &encoders[i])
            return encoderParameters[i];

    if (hpfPanel.isParentOf (component))
        return hpfPanel.getParamIndexForChild (component);

    return -1;
}
