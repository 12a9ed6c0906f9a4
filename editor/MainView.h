#pragma once

#include "controls/QV_Logo.h"
#include "controls/TolmEqScreenImage.h"
#include "controls/TolmEq_DigitalHpfPanel.h"
#include "controls/TolmEq_Encoder.h"
#include "controls/TolmEq_LAF.h"
#include "controls/TolmEq_Logo.h"
#include "controls/TolmEq_RealButton.h"
#include "controls/TolmEq_Switch.h"
#include "core/ParamsManager.h"
#include "editor/MainViewLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The hardware unit's front panel: its controls bound to their parameters, placed in
    proportion to the view's width over a noise-textured background. The editor gives it fixed
    design-space bounds and scales it with a transform. Message thread only. */
class MainView : public juce::Component
{
public:
    MainView (qvtolm::ParamsManager& model, TolmEq_LAF& lookAndFeel);
    ~MainView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The automatable index that a component stands for, or -1. */
    int getParamIndexForChild (juce::Component* component) const;

    TolmEq_RealButton& getEngageButton() { return engageButton; }
    TolmEq_Switch& getLoHzSwitch() { return loHzSwitch; }
    TolmEq_Switch& getHiBoostKHzSwitch() { return hiBoostKHzSwitch; }
    TolmEq_Switch& getHiCutKHzSwitch() { return hiCutKHzSwitch; }

    static constexpr int numEncoders = 6;
    /** The encoders' parameters, in panel order: LO BOOST, LO CUT, HI BOOST CURVE, HI BOOST, HI CUT, GAIN. */
    static const int encoderParameters[numEncoders];
    TolmEq_Encoder& getEncoder (int i) { return encoders[juce::jlimit (0, numEncoders - 1, i)]; }
    TolmEq_DigitalHpfPanel& getHpfPanel() { return hpfPanel; }
    QV_Logo& getMakerLogo() { return makerLogo; }
    TolmEq_Logo& getProductLogo() { return productLogo; }

    /** The encoders' value texts (one decimal) and typed-value readers (a number with one
        operation; a text that does not parse keeps the value and shows it again). */
    void installTextConverters();

    /** The background as last rendered (null before the first layout). */
    const juce::Image& getBackgroundImage() const { return backgroundImage; }

    /** Opaque greys 26 .. 35, one random number per pixel, under a faint white gradient at the
        top and bottom edges. */
    static juce::Image renderBackground (int width, int height);

private:
    qvtolm::ParamsManager& model;
    TolmEq_LAF& lookAndFeel;
    TolmEq_RealButton engageButton;
    TolmEq_Switch loHzSwitch{2, 4};
    TolmEq_Switch hiBoostKHzSwitch{2, 10};
    TolmEq_Switch hiCutKHzSwitch{1, 3};
    TolmEq_Encoder encoders[numEncoders];
    TolmEq_DigitalHpfPanel hpfPanel;
    juce::Image backgroundImage;
    juce::Image opaqueBackground;              // the background without its alpha channel
    TolmEqScreenImage::Cache screenBackground; // the opaque background at the pixel size of the last paint
    QV_Logo makerLogo;
    TolmEq_Logo productLogo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainView)
};
