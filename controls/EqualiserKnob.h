#pragma once

#include "controls/EqualiserKnobCaption.h"
#include "controls/PanelKnob.h"
#include "controls/Pictogram.h"

#include <memory>

namespace qvtolm
{

/** The big equaliser knob: the knob base with a caption of its parameter's words to its left,
    its value label over its lower edge, its cap state kept in the shared look and feel under an
    index of its own, and for "HI BOOST CURVE" two pictograms that set the ends of the range.
    Message thread only. */
class EqualiserKnob : public PanelKnob
{
public:
    EqualiserKnob();
    ~EqualiserKnob() override;

    // Registers with a PanelLookAndFeel the first time the knob gets it.
    void lookAndFeelChanged() override;
    void resized() override;
    // Caption, value label and pictograms are siblings placed from the knob's position.
    void moved() override;
    void attachToParameter (ParamsManager& manager, int index) override;
    void addToParent (juce::Component& parent, bool visible) override;
    void createPictograms() override;

    int getCapKnobIndex() const override { return isRegistered ? knobIndex : -1; }

    EqualiserKnobCaption& getCaption() { return caption; }
    BoostCurveNarrow* getNarrowPictogram() const { return narrowPictogram.get(); }
    BoostCurveWide* getWidePictogram() const { return widePictogram.get(); }
    bool hasPictograms() const { return pictogramsCreated; }
    bool isRegisteredWithLookAndFeel() const { return isRegistered; }
    PanelLookAndFeel* getKnobLookAndFeel() const { return knobLookAndFeel; }

    // The caption's offset to the left of the knob at width 117, per parameter.
    static float captionOffsetFor (int parameterIndex);

protected:
    CapBinding getCapBinding() const override;

private:
    void deletePictograms();
    void layOutSiblings();

    int knobIndex = 0;
    bool isRegistered = false;
    PanelLookAndFeel* knobLookAndFeel = nullptr;
    // The look and feel knobIndex belongs to; a colour change re-runs lookAndFeelChanged and
    // must not take a new index each time.
    juce::WeakReference<juce::LookAndFeel> registeredWith;
    EqualiserKnobCaption caption{*this};
    std::unique_ptr<BoostCurveNarrow> narrowPictogram;
    std::unique_ptr<BoostCurveWide> widePictogram;
    bool pictogramsCreated = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualiserKnob)
};

} // namespace qvtolm
