/*
 * Ties a rotary knob to one model parameter and to a floating value label. User changes go through
 * setValue and onValueChange to the manager, while model changes come back through
 * parameterValueChanged without a notification, so they are not echoed. Presses and wheel steps
 * are wrapped in parameter gestures, counted in openGestures so that detach can close those still
 * open. The label is a separate sibling component, shown on hover and used as the text field for
 * typing.
 */
#include "controls/TolmEq_Slider.h"

#include "controls/TolmEqColours.h"
#include "controls/TolmEq_LAF.h"
#include "core/EqualiserParamsManager.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

//==============================================================================
juce::TextEditor* EncoderTextValue::createEditorComponent()
{
    auto* textEditor = new juce::TextEditor (getName());
    textEditor->setLookAndFeel (&getLookAndFeel());
    textEditor->applyFontToAllText (getLookAndFeel().getLabelFont (*this));
    copyAllExplicitColoursTo (*textEditor);

    // Set after copyAllExplicitColoursTo, which could otherwise overwrite these with the label's
    // own colours.
    textEditor->setColour (juce::TextEditor::backgroundColourId, TolmEqColours::transparent);
    textEditor->setColour (juce::TextEditor::outlineColourId, TolmEqColours::transparent);
    textEditor->setColour (juce::TextEditor::focusedOutlineColourId, TolmEqColours::transparent);
    textEditor->setColour (juce::TextEditor::shadowColourId, TolmEqColours::transparent);
    textEditor->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    textEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffa9ccdb));
    textEditor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff000000));
    return textEditor;
}

//==============================================================================
TolmEq_Slider::TolmEq_Slider()
    : KnobSlider ({500.0f, true}, 0.25f)
    , regularFont (qvtolm::EmbeddedFonts::createFont (qvtolm::EmbeddedFonts::Face::calibriRegular))
    , boldFont (qvtolm::EmbeddedFonts::createFont (qvtolm::EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f))
{
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setAlwaysOnTop (true);
    // The label overlaps the knob's lower edge: the pointer goes through it to the knob, and
    // only the text editor it opens for typing takes the mouse.
    valueLabel.setInterceptsMouseClicks (false, true);
    valueLabel.addListener (this);

    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Angles run clockwise from the top, in radians: 216 to 504 degrees, a sweep of 288 that
    // leaves a gap of 72 centred at the bottom. The last argument stops the knob at its ends.
    setRotaryParameters (3.7699113f, 8.796459f, true);
}

TolmEq_Slider::~TolmEq_Slider()
{
    // The listener goes first, then detach closes open gestures and leaves the manager, which
    // would otherwise keep a pointer to a destroyed knob.
    valueLabel.removeListener (this);
    detach();
}

void TolmEq_Slider::detach()
{
    if (manager == nullptr)
        return;
    // Must run while manager is still set, since endGesture does nothing without it and the count
    // would never fall.
    while (openGestures > 0)
        endGesture();
    manager->removeAutomatableListener (this, parameterIndex);
    manager = nullptr;
}

int TolmEq_Slider::getCapKnobIndex() const
{
    const auto binding = getCapBinding();
    return binding.lookAndFeel != nullptr ? binding.knobIndex : -1;
}

//==============================================================================
void TolmEq_Slider::beginGesture()
{
    if (manager == nullptr)
        return;
    ++openGestures;
    manager->beginParameterGesture (this, parameterIndex);
}

void TolmEq_Slider::endGesture()
{
    // An end without a matching begin is dropped, for example the release of a press during which
    // the knob was detached.
    if (manager == nullptr || openGestures <= 0)
        return;
    --openGestures;
    manager->endParameterGesture (this, parameterIndex);
}

void TolmEq_Slider::attachToParameter (qvtolm::ParamsManager& newManager, int index)
{
    // Attaching again is allowed: the old parameter is released before the manager and index are
    // replaced.
    detach();
    manager = &newManager;
    parameterIndex = index;

    manager->addAutomatableListener (this, index, true);

    onValueChange = [this]
    {
        // The callbacks stay installed after detach, so this one tests the manager, as
        // beginGesture and endGesture do.
        if (manager != nullptr)
            manager->setAutomatableValue (this, parameterIndex, (float) getValue());
    };
    onDragStart = [this]
    { beginGesture(); };
    onDragEnd = [this]
    { endGesture(); };

    // The range must be in place before the model's value is read below, because setValue limits
    // the value to the range.
    const auto range = qvtolm::EqualiserParamsManager::getParameterRange (index);
    setRange (range.start, range.end, range.interval);
    resetValue = (float) qvtolm::EqualiserParamsManager::getParameterDefault (index);
    // Needed even though the next call also refreshes the label: parameterValueChanged returns
    // early when the model's value equals the knob's.
    valueChanged();

    parameterValueChanged (index, manager->getAutomatableValue (index));
    createPictograms();
}

void TolmEq_Slider::addToParent (juce::Component& parent, bool visible)
{
    if (visible)
        setVisible (true);
    // addChildComponent leaves visibility as it is, so passing false does not hide a knob that is
    // already visible. The label starts hidden.
    parent.addChildComponent (this);
    valueLabel.setVisible (false);
    parent.addChildComponent (valueLabel);
}

void TolmEq_Slider::parameterValueChanged (int index, float value)
{
    // The knob's value is compared as a float, the model's type, so that double precision alone
    // does not count as a change. Values that are not finite never reach the knob.
    if (index != parameterIndex || !std::isfinite (value) || value == (float) getValue())
        return;
    setValue (value, juce::dontSendNotification);
    // A silent setValue does not call valueChanged, so the label is refreshed by hand.
    valueChanged();
}

void TolmEq_Slider::valueChanged()
{
    valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

//==============================================================================
void TolmEq_Slider::showValueLabel()
{
    if (!valueLabel.isVisible())
        valueLabel.setVisible (true);
}

void TolmEq_Slider::hideValueLabel()
{
    // Hiding the label would take the focus from its open editor and end the typing.
    if (!valueLabel.isBeingEdited())
        valueLabel.setVisible (false);
}

void TolmEq_Slider::mouseEnter (const juce::MouseEvent&)
{
    showValueLabel();
}

void TolmEq_Slider::mouseExit (const juce::MouseEvent&)
{
    hideValueLabel();
}

void TolmEq_Slider::mouseDown (const juce::MouseEvent& e)
{
    // The gesture opens before anything can change the value, so a reset also falls inside it.
    if (onDragStart != nullptr)
        onDragStart();

    if (isResetPress (e))
    {
        startClickPress (e);
        // Synchronous, so the model gets the reset inside the press's gesture whenever the
        // release comes.
        setValue (resetValue, juce::sendNotificationSync);
    }
    else
    {
        // A drag press stores the cap's starting phase and pointer height; mouseDrag then works
        // out the turn from these and not from the previous event.
        const auto binding = getCapBinding();
        if (binding.lookAndFeel != nullptr)
            binding.lookAndFeel->storeCapStartPhase (binding.knobIndex);
        capStartY = (float) e.y;
        startDragPress (e);
    }

    showValueLabel();
}

void TolmEq_Slider::mouseDrag (const juce::MouseEvent& e)
{
    // Without a target neither the cap nor the value moves.
    const auto target = dragTarget (e);
    if (!target)
        return;

    // The cap turns with the pointer's whole way from the press, also past the ends.
    float c = (capStartY - e.position.y) * 0.5f;
    // Upward is positive: a press at y = 50 with the pointer now at 10 gives 20, before any fine
    // scaling.
    if (isFine (e.mods))
        c *= fineFactor;

    const auto binding = getCapBinding();
    if (binding.lookAndFeel != nullptr)
        binding.lookAndFeel->updateCapAngle (c, binding.knobIndex);

    repaint();
    setValue (*target, juce::sendNotificationSync);
}

void TolmEq_Slider::mouseUp (const juce::MouseEvent&)
{
    // The value changes of the drag were sent synchronously, so the model has them before the
    // gesture closes here.
    endPress();
    if (onDragEnd != nullptr)
        onDragEnd();
}

void TolmEq_Slider::applyWheelStep (double newValue)
{
    // Each wheel step is a complete gesture of its own, with the value sent synchronously between
    // begin and end.
    if (onDragStart != nullptr)
        onDragStart();
    setValue (newValue, juce::sendNotificationSync);
    if (onDragEnd != nullptr)
        onDragEnd();
}

void TolmEq_Slider::mouseDoubleClick (const juce::MouseEvent&)
{
    // The label is shown first so that its editor opens inside a visible component.
    showValueLabel();
    valueLabel.showEditor();
    if (auto* editor = valueLabel.getCurrentTextEditor())
        editor->setJustification (juce::Justification::centred);
}

bool TolmEq_Slider::hitTest (int x, int y)
{
    // Only the circle across the width takes the mouse, and its rim is outside: on a 60 by 60
    // knob, x = 0, y = 30 gives 900 < 900, which is false. The 64-bit products cannot overflow.
    const int radius = getWidth() / 2;
    const int dx = x - getWidth() / 2;
    const int dy = y - getHeight() / 2;
    return (juce::int64) dx * dx + (juce::int64) dy * dy < (juce::int64) radius * radius;
}

void TolmEq_Slider::resized()
{
    juce::Slider::resized();
}

//==============================================================================
void TolmEq_Slider::labelTextChanged (juce::Label* label)
{
    if (label != &valueLabel)
        return;

    const auto text = valueLabel.getText();
    // Without a text function the leading number is used, and text without one reads as 0.
    const double typed = valueFromTextFunction != nullptr ? valueFromTextFunction (text) : (double) (float) text.getDoubleValue();

    // The value is stored at once; only the notification that passes it to the model comes later.
    if (std::isfinite (typed))
        setValue ((float) typed, juce::sendNotificationAsync);

    // Also when the typed value snaps to the current one: the label shows the value, never
    // the raw text.
    valueChanged();
}

void TolmEq_Slider::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // While typing, the label stays up even if the pointer leaves the knob, so it is hidden here
    // once the editor closes, unless the pointer is over the knob.
    if (label == &valueLabel && !isMouseOver (false))
        valueLabel.setVisible (false);
}
