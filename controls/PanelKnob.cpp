/*
 * Ties a rotary slider to one model parameter and handles the mouse for it. User input runs one
 * way: press, drag and wheel call setValue with a synchronous notification, onValueChange writes
 * to the manager, and the drag callbacks put a gesture around it. Model changes run the other way
 * through parameterValueChanged, which sets the slider without a notification and so causes no
 * write back. attachToParameter has to run first; until then gestures do nothing. The value label
 * is a sibling of the knob, shown on hover and kept open while typing.
 */
#include "controls/PanelKnob.h"

#include "controls/PanelColours.h"
#include "controls/PanelLookAndFeel.h"
#include "core/EqualiserParamsManager.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

//==============================================================================
juce::TextEditor* KnobValueLabel::createEditorComponent()
{
    auto* textEditor = new juce::TextEditor (getName());
    textEditor->setLookAndFeel (&getLookAndFeel());
    textEditor->applyFontToAllText (getLookAndFeel().getLabelFont (*this));
    copyAllExplicitColoursTo (*textEditor);

    // These come after copyAllExplicitColoursTo, which would otherwise overwrite them with colours
    // set on the label.
    textEditor->setColour (juce::TextEditor::backgroundColourId, PanelColours::transparent);
    textEditor->setColour (juce::TextEditor::outlineColourId, PanelColours::transparent);
    textEditor->setColour (juce::TextEditor::focusedOutlineColourId, PanelColours::transparent);
    textEditor->setColour (juce::TextEditor::shadowColourId, PanelColours::transparent);
    textEditor->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    textEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffa9ccdb));
    textEditor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff000000));
    return textEditor;
}

//==============================================================================
PanelKnob::PanelKnob()
    : KnobSlider ({500.0f, true}, 0.25f)
    , regularFont (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriRegular))
    , boldFont (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f))
{
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setAlwaysOnTop (true);
    // The label overlaps the knob's lower edge: the pointer goes through it to the knob, and
    // only the text editor it opens for typing takes the mouse.
    valueLabel.setInterceptsMouseClicks (false, true);
    valueLabel.addListener (this);

    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Clockwise from the top, 3.77 to 8.80 rad is 1.2 pi to 2.8 pi, a 1.6 pi sweep with its middle
    // straight up. The look and feel's dots use the same sweep, so a change here must be made
    // there too.
    setRotaryParameters (3.7699113f, 8.796459f, true);
}

PanelKnob::~PanelKnob()
{
    valueLabel.removeListener (this);
    detach();
}

void PanelKnob::detach()
{
    if (manager == nullptr)
        return;
    // Gestures are closed while manager is still set: endGesture returns early on a null manager,
    // and this loop would then never end.
    while (openGestures > 0)
        endGesture();
    manager->removeAutomatableListener (this, parameterIndex);
    manager = nullptr;
}

int PanelKnob::getCapKnobIndex() const
{
    const auto binding = getCapBinding();
    return binding.lookAndFeel != nullptr ? binding.knobIndex : -1;
}

//==============================================================================
void PanelKnob::beginGesture()
{
    if (manager == nullptr)
        return;
    ++openGestures;
    manager->beginParameterGesture (this, parameterIndex);
}

void PanelKnob::endGesture()
{
    if (manager == nullptr || openGestures <= 0)
        return;
    --openGestures;
    manager->endParameterGesture (this, parameterIndex);
}

void PanelKnob::attachToParameter (ParamsManager& newManager, int index)
{
    // Leaves the old model under the old index, so it has to come before both fields are
    // overwritten.
    detach();
    manager = &newManager;
    parameterIndex = index;

    manager->addAutomatableListener (this, index, true);

    onValueChange = [this]
    {
        if (manager != nullptr)
            manager->setAutomatableValue (this, parameterIndex, (float) getValue());
    };
    onDragStart = [this]
    { beginGesture(); };
    onDragEnd = [this]
    { endGesture(); };

    const auto range = EqualiserParamsManager::getParameterRange (index);
    setRange (range.start, range.end, range.interval);
    resetValue = (float) EqualiserParamsManager::getParameterDefault (index);
    // Fills the label even when the model's value equals the slider's, a case in which
    // parameterValueChanged returns early. The range is set before either, since setValue limits
    // to it.
    valueChanged();

    parameterValueChanged (index, manager->getAutomatableValue (index));
    createPictograms();
}

void PanelKnob::addToParent (juce::Component& parent, bool visible)
{
    if (visible)
        setVisible (true);
    parent.addChildComponent (this);
    valueLabel.setVisible (false);
    parent.addChildComponent (valueLabel);
}

void PanelKnob::parameterValueChanged (int index, float value)
{
    if (index != parameterIndex || !std::isfinite (value) || value == (float) getValue())
        return;
    setValue (value, juce::dontSendNotification);
    // setValue calls valueChanged only when it notifies, so the label is refreshed by hand.
    valueChanged();
}

void PanelKnob::valueChanged()
{
    // A notification here would come back through labelTextChanged, which calls this method again.
    valueLabel.setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

//==============================================================================
void PanelKnob::showValueLabel()
{
    if (!valueLabel.isVisible())
        valueLabel.setVisible (true);
}

void PanelKnob::hideValueLabel()
{
    // Hiding the label would take the focus from its open editor and end the typing.
    if (!valueLabel.isBeingEdited())
        valueLabel.setVisible (false);
}

void PanelKnob::mouseEnter (const juce::MouseEvent&)
{
    showValueLabel();
}

void PanelKnob::mouseExit (const juce::MouseEvent&)
{
    hideValueLabel();
}

void PanelKnob::mouseDown (const juce::MouseEvent& e)
{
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
        // Drags measure from this stored phase, so a new press continues from where the cap
        // stopped.
        const auto binding = getCapBinding();
        if (binding.lookAndFeel != nullptr)
            binding.lookAndFeel->storeCapStartPhase (binding.knobIndex);
        capStartY = (float) e.y;
        startDragPress (e);
    }

    showValueLabel();
}

void PanelKnob::mouseDrag (const juce::MouseEvent& e)
{
    const auto target = dragTarget (e);
    if (!target)
        return;

    // The cap turns with the pointer's whole way from the press, also past the ends.
    float c = (capStartY - e.position.y) * 0.5f;
    // So far c is half the pixels moved: 40 px up gives 20, which updateCapAngle turns into a
    // fifth of a turn.
    if (isFine (e.mods))
        c *= fineFactor;

    const auto binding = getCapBinding();
    if (binding.lookAndFeel != nullptr)
        binding.lookAndFeel->updateCapAngle (c, binding.knobIndex);

    // Needed beside setValue: at an end of the range the value stays put and the slider would not
    // repaint, though the cap still turns.
    repaint();
    setValue (*target, juce::sendNotificationSync);
}

void PanelKnob::mouseUp (const juce::MouseEvent&)
{
    endPress();
    if (onDragEnd != nullptr)
        onDragEnd();
}

void PanelKnob::applyWheelStep (double newValue)
{
    if (onDragStart != nullptr)
        onDragStart();
    // Synchronous, or the write would arrive after onDragEnd had closed the gesture.
    setValue (newValue, juce::sendNotificationSync);
    if (onDragEnd != nullptr)
        onDragEnd();
}

void PanelKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    showValueLabel();
    valueLabel.showEditor();
    if (auto* editor = valueLabel.getCurrentTextEditor())
        editor->setJustification (juce::Justification::centred);
}

bool PanelKnob::hitTest (int x, int y)
{
    const int radius = getWidth() / 2;
    const int dx = x - getWidth() / 2;
    const int dy = y - getHeight() / 2;
    // For a 60 by 60 knob the radius is 30: (30, 1) gives 841 < 900 and hits, (30, 0) gives 900
    // and misses. The 64-bit products keep large distances from overflowing.
    return (juce::int64) dx * dx + (juce::int64) dy * dy < (juce::int64) radius * radius;
}

void PanelKnob::resized()
{
    juce::Slider::resized();
}

//==============================================================================
void PanelKnob::labelTextChanged (juce::Label* label)
{
    if (label != &valueLabel)
        return;

    const auto text = valueLabel.getText();
    const double typed = valueFromTextFunction != nullptr ? valueFromTextFunction (text) : (double) (float) text.getDoubleValue();

    if (std::isfinite (typed))
        setValue ((float) typed, juce::sendNotificationAsync);

    // Also when the typed value snaps to the current one: the label shows the value, never
    // the raw text.
    valueChanged();
}

void PanelKnob::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // Does the hiding that hideValueLabel put off during typing; with the pointer still over the
    // knob, mouseExit does it later.
    if (label == &valueLabel && !isMouseOver (false))
        valueLabel.setVisible (false);
}

} // namespace qvtolm
