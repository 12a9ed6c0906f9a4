#pragma once

#include "controls/ButtonDiode.h"
#include "core/ParamsManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

class PanelButton;

// One round push cap of a front-panel button or switch. Every change of its toggle state is
// one event for its owner; the toggle means nothing beyond a push button's on/off.
class PanelButtonCap : public juce::Button
{
public:
    explicit PanelButtonCap (PanelButton& owner);

    // Inverts the toggle state with click and state notifications, so onClick runs.
    void flip();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    bool isPointerOver (const juce::MouseEvent& e) const;

    PanelButton& owner;
    bool inside = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelButtonCap)
};

// Common base of the front panel's push buttons and step switches: one or two caps with a row
// of LEDs above them, a caption below and, for a switch, a text above each LED. Bound to one
// automatable parameter; presses write inside change gestures, model changes only move the
// LEDs. The caption and the position texts live in the control's parent. Message thread only.
class PanelButton : public juce::Component,
                    public juce::Timer,
                    public ParamsManager::AutomatableParamListener
{
public:
    // 0: push button, dragging off the cap undoes the press. 1: switch, holding repeats.
    enum PressMode
    {
        pushMode = 0,
        repeatMode = 1
    };

    static constexpr int repeatIntervalMs = 350;

    ~PanelButton() override;

    // Sets model and index, then registers with an immediate call so the current value shows at
    // once. Binding again moves the registration.
    void bindToParameter (ParamsManager& model, int index);
    ParamsManager* getParameterModel() const { return model; }
    int getParameterIndex() const { return parameterIndex; }

    // Makes the control, its caption and each position text visible children of the parent.
    void addToParent (juce::Component* parent);

    // Text i goes to position i; missing texts are empty.
    void setPositionTexts (const juce::StringArray& texts);

    // Called by a cap's click callback; a repeated call with an unchanged state writes nothing.
    virtual void partStateChanged (juce::Button* part);

    juce::Label& getCaption() { return caption; }
    int getNumParts() const { return parts.size(); }
    PanelButtonCap* getPart (int i) const { return parts[i]; }
    int getNumPositions() const { return darkLeds.size(); }
    ButtonDiode* getDarkLed (int i) const { return darkLeds[i]; }
    ButtonDiode* getLitLed() const { return litLed.get(); }
    DiodeLabel* getPositionLabel (int i) const { return positionLabels[i]; }
    int getPressedPart() const { return pressedPart; }
    int getPressMode() const { return pressMode; }
    bool usesOwnLookAndFeel() const { return hasOwnLookAndFeel; }

    // juce::Component
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;

    // juce::Timer
    void timerCallback() override;

    // ParamsManager::AutomatableParamListener
    void parameterValueChanged (int index, float value) override;

protected:
    PanelButton();

    // Shared construction of the single-cap buttons: the dark LED, the cap and the hidden lit LED.
    void buildSingleCap (std::unique_ptr<ButtonDiode> dark, std::unique_ptr<ButtonDiode> lit, juce::Colour litColour);
    PanelButtonCap* addPart (int index);

    // The model's value of the bound index as a position of `count` positions (0 unbound).
    int modelPositionOf (int count) const;
    static int clampPosition (float value, int count);

    void syncLookAndFeel();
    void layoutParentChildren();

    juce::OwnedArray<PanelButtonCap> parts;
    juce::OwnedArray<ButtonDiode> darkLeds;
    juce::OwnedArray<DiodeLabel> positionLabels;
    std::unique_ptr<ButtonDiode> litLed;
    juce::Label caption;
    int pressedPart = 0;
    ParamsManager* model = nullptr;
    int parameterIndex = -1;
    int pressMode = pushMode;
    bool hasOwnLookAndFeel = false;
    juce::Font captionFont;

    friend class PanelButtonCap;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelButton)
};

} // namespace qvtolm
