#pragma once

#include "controls/EqualiserKnob.h"
#include "controls/HighPassPanel.h"
#include "controls/MakerLogo.h"
#include "controls/PanelLookAndFeel.h"
#include "controls/PanelSwitch.h"
#include "controls/ProductLogo.h"
#include "controls/RaisedLedButton.h"
#include "controls/ScreenImage.h"
#include "core/ParamsManager.h"
#include "editor/MainViewLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The hardware unit's front panel: its controls bound to their parameters, placed in
    proportion to the view's width over a noise-textured background. The editor gives it fixed
    design-space bounds and scales it with a transform. Message thread only. */
class MainView : public juce::Component
{
public:
    MainView (ParamsManager& model, PanelLookAndFeel& lookAndFeel);
    ~MainView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The automatable index that a component stands for, or -1. */
    int getParamIndexForChild (juce::Component* component) const;

    RaisedLedButton& getEngageButton() { return engageButton; }
    PanelSwitch& getLoHzSwitch() { return loHzSwitch; }
    PanelSwitch& getHiBoostKHzSwitch() { return hiBoostKHzSwitch; }
    PanelSwitch& getHiCutKHzSwitch() { return hiCutKHzSwitch; }

    static constexpr int numEncoders = 6;
    /** The encoders' parameters, in panel order: LO BOOST, LO CUT, HI BOOST CURVE, HI BOOST, HI CUT, GAIN. */
    static const int encoderParameters[numEncoders];
    EqualiserKnob& getEncoder (int i) { return encoders[juce::jlimit (0, numEncoders - 1, i)]; }
    HighPassPanel& getHpfPanel() { return hpfPanel; }
    MakerLogo& getMakerLogo() { return makerLogo; }
    ProductLogo& getProductLogo() { return productLogo; }

    /** The encoders' value texts (one decimal) and typed-value readers (a number with one
        operation; a text that does not parse keeps the value and shows it again). */
    void installTextConverters();

    /** The background as last rendered (null before the first layout). */
    const juce::Image& getBackgroundImage() const { return backgroundImage; }

    /** Opaque greys 26 .. 35, one random number per pixel, under a faint white gradient at the
        top and bottom edges. */
    static juce::Image renderBackground (int width, int height);

private:
    ParamsManager& model;
    PanelLookAndFeel& lookAndFeel;
    RaisedLedButton engageButton;
    PanelSwitch loHzSwitch{2, 4};
    PanelSwitch hiBoostKHzSwitch{2, 10};
    PanelSwitch hiCutKHzSwitch{1, 3};
    EqualiserKnob encoders[numEncoders];
    HighPassPanel hpfPanel;
    juce::Image backgroundImage;
    juce::Image opaqueBackground;        // the background without its alpha channel
    ScreenImage::Cache screenBackground; // the opaque background at the pixel size of the last paint
    MakerLogo makerLogo;
    ProductLogo productLogo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};

} // namespace qvtolm
