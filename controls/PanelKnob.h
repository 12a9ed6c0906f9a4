#pragma once

#include "controls/CapKnob.h"
#include "controls/KnobSlider.h"
#include "core/ParamsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

class PanelLookAndFeel;

// The value label under a knob. Its text editor is drawn by the look and feel with a
// transparent background and outline.
class KnobValueLabel : public juce::Label
{
public:
    KnobValueLabel() = default;

protected:
    juce::TextEditor* createEditorComponent() override;
};

/** Common base of the front panel's rotary knobs. Binds itself to one automatable parameter and
    replaces the slider's mouse handling: vertical drag (250 px for half the travel) with a fine
    mode, a turning cap that keeps turning past the ends, wheel steps, a reset click, a circular
    hit area and a value label shown on hover that takes typed values after a double-click.

    A press opens a change gesture and its release closes it; each wheel step is a gesture of its
    own; typed values are set without one. The knob is the source of its own changes, so the model
    never reports them back to it. Message thread only.

    A concrete knob gives its cap's look and feel and index through getCapBinding(); press and
    drag here then turn that cap. Without a binding the knob still drags, only no cap turns. */
class PanelKnob : public KnobSlider,
                  public juce::Label::Listener,
                  public ParamsManager::AutomatableParamListener,
                  public CapKnob
{
public:
    PanelKnob();
    ~PanelKnob() override;

    // juce::Component
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void resized() override;

    // juce::Slider: the label follows the value.
    void valueChanged() override;

    /** Binds the knob to an automatable index: listens to it, takes its range (not its skew)
        and its default as reset value, and shows the model's value without telling the model.
        Binding again first leaves the earlier model and index. */
    virtual void attachToParameter (ParamsManager& manager, int index);
    /** Adds the knob, then its value label (hidden), to the parent. */
    virtual void addToParent (juce::Component& parent, bool visible);
    virtual void createPictograms() {}

    // juce::Label::Listener
    void labelTextChanged (juce::Label* label) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    // ParamsManager::AutomatableParamListener
    void parameterValueChanged (int index, float value) override;

    // CapKnob: the bound cap's index, or -1 without a binding.
    int getCapKnobIndex() const override;

    ParamsManager* getManager() const { return manager; }
    int getParameterIndex() const { return parameterIndex; }
    KnobValueLabel& getValueLabel() { return valueLabel; }
    const KnobValueLabel& getValueLabel() const { return valueLabel; }
    float getResetValue() const { return resetValue; }
    void setResetValue (float value) { resetValue = value; }
    const juce::Font& getRegularFont() const { return regularFont; }
    const juce::Font& getBoldFont() const { return boldFont; }

    // Shows the value label; hides it again unless its editor is open.
    void showValueLabel();
    void hideValueLabel();

protected:
    struct CapBinding
    {
        PanelLookAndFeel* lookAndFeel = nullptr;
        int knobIndex = -1;
    };
    // The look and feel holding this knob's cap, and its index there; none by default.
    virtual CapBinding getCapBinding() const { return {}; }

    // Each wheel step is a gesture of its own, reaching the model at once.
    void applyWheelStep (double newValue) override;

    ParamsManager* manager = nullptr;
    int parameterIndex = -1;
    KnobValueLabel valueLabel;
    float capStartY = 0.0f;
    float resetValue = 0.0f;
    juce::Font regularFont;
    juce::Font boldFont;

private:
    void beginGesture();
    void endGesture();
    void detach();

    // Gestures this knob opened and has not closed yet; a release without a press closes none,
    // and the destructor closes what a vanished release left open.
    int openGestures = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelKnob)
};

} // namespace qvtolm
