/*
 * Implements a button made of clickable caps, LEDs and texts, and keeps it in step with a model
 * parameter. A press flips a cap's toggle state, whose click callback lights the LED and writes to
 * the model; a change from the model flips the cap along the same path and stops there because
 * both sides already agree. The caption and position labels are children of the parent, so the
 * button places them itself whenever it is moved or resized.
 */
#include "controls/PanelButton.h"

#include "controls/PanelColours.h"
#include "controls/PanelLookAndFeel.h"
#include "controls/Rounding.h"
#include "controls/ScreenImage.h"
#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

namespace
{
const juce::Colour captionText{0xffe8e8e8};

float limitedFontHeight (float h)
{
    // A button without height would otherwise ask for a font of height 0.
    return std::isfinite (h) ? juce::jlimit (0.1f, 10000.0f, h) : 0.1f;
}
} // namespace

//==============================================================================
PanelButtonCap::PanelButtonCap (PanelButton& ownerToUse)
    : juce::Button ({})
    , owner (ownerToUse)
{
}

void PanelButtonCap::flip()
{
    // The synchronous notification runs onClick before this returns, so the LED and the model are
    // already updated when the caller continues.
    setToggleState (!getToggleState(), juce::sendNotificationSync);
}

bool PanelButtonCap::isPointerOver (const juce::MouseEvent& e) const
{
    return getLocalBounds().contains (e.getPosition());
}

void PanelButtonCap::mouseMove (const juce::MouseEvent&) {}

void PanelButtonCap::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
}

void PanelButtonCap::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    // In push mode `inside` remembers whether the pointer is over the cap; in the other mode the
    // running timer plays that part.
    if (owner.pressMode == PanelButton::pushMode)
        inside = false;
    else
        owner.stopTimer();
}

void PanelButtonCap::mouseDown (const juce::MouseEvent& e)
{
    juce::Button::mouseDown (e);
    // The state changes on the press itself, not on the release.
    flip();
    if (owner.pressMode == PanelButton::pushMode)
        inside = true;
    else
        owner.startTimer (PanelButton::repeatIntervalMs);
}

void PanelButtonCap::mouseDrag (const juce::MouseEvent& e)
{
    juce::Button::mouseDrag (e);
    const bool over = isPointerOver (e);

    if (owner.pressMode == PanelButton::pushMode)
    {
        // Flips once per crossing of the edge. Pressing an unlit cap turns it on, dragging out
        // turns it off again, and a release outside leaves it as it was.
        if (over != inside)
        {
            inside = over;
            flip();
        }
        return;
    }

    // Same rule with the timer as the flag: running means the pointer was over the cap at the last
    // event.
    if (!over && owner.isTimerRunning())
    {
        flip();
        owner.stopTimer();
    }
    else if (over && !owner.isTimerRunning())
    {
        flip();
        owner.startTimer (PanelButton::repeatIntervalMs);
    }
}

void PanelButtonCap::mouseUp (const juce::MouseEvent& e)
{
    // No flip here: press and drag have already settled the state.
    juce::Button::mouseUp (e);
    if (owner.pressMode == PanelButton::pushMode)
        inside = false;
    else
        owner.stopTimer();
}

void PanelButtonCap::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    // Our look and feel draws the cached cap images; any other one draws its own background.
    getLookAndFeel().drawButtonBackground (g, *this, PanelColours::transparent, isMouseOverButton, isButtonDown);
}

//==============================================================================
PanelButton::PanelButton()
    : captionFont (EmbeddedFonts::createFont (EmbeddedFonts::Face::calibriBold).withExtraKerningFactor (0.06f))
{
    caption.setColour (juce::Label::textColourId, captionText);
    caption.setJustificationType (juce::Justification::centred);
    ScreenImage::cacheOnScreen (caption);
}

PanelButton::~PanelButton()
{
    // Callbacks are cut off before the members go: the timer, the parts' look and feel, and the
    // model's listener entry.
    stopTimer();
    for (auto* part : parts)
        part->setLookAndFeel (nullptr);
    if (model != nullptr)
        model->removeAutomatableListener (this, parameterIndex);
}

PanelButtonCap* PanelButton::addPart (int index)
{
    auto* part = parts.add (new PanelButtonCap (*this));
    // The callback is stored in the part it captures, so the pointer is valid whenever it runs.
    // The index is noted first, so partStateChanged() can rely on it.
    part->onClick = [this, index, part]
    {
        pressedPart = index;
        partStateChanged (part);
    };
    addAndMakeVisible (part);
    return part;
}

// Both diodes must be non-null, as they are used unchecked, and the button takes ownership of
// them. Call it once: a second call would add another cap and switch resized() to the layout for
// two.
void PanelButton::buildSingleCap (std::unique_ptr<ButtonDiode> dark, std::unique_ptr<ButtonDiode> lit, juce::Colour litColour)
{
    pressMode = pushMode;

    auto* darkLed = darkLeds.add (dark.release());
    addAndMakeVisible (darkLed);

    addPart (0);
    // A click on the LED acts like a press on the cap.
    darkLed->onClick = [this]
    {
        if (auto* part = parts[0])
            part->flip();
    };

    caption.setColour (juce::Label::textColourId, captionText);
    caption.setJustificationType (juce::Justification::centred);
    caption.repaint();

    litLed = std::move (lit);
    // The lit LED lies over the dark one and lets clicks through to it. It starts hidden and
    // appears once the cap is on.
    litLed->setInterceptsMouseClicks (false, false);
    addChildComponent (litLed.get());
    litLed->setAlwaysOnTop (true);
    litLed->setDiodeColour (litColour);
}

void PanelButton::bindToParameter (ParamsManager& newModel, int index)
{
    // The previous registration is removed while the old model and index are still known.
    if (model != nullptr)
        model->removeAutomatableListener (this, parameterIndex);
    model = &newModel;
    parameterIndex = index;
    model->addAutomatableListener (this, parameterIndex, false);
}

void PanelButton::addToParent (juce::Component* parent)
{
    if (parent == nullptr)
        return;
    parent->addAndMakeVisible (this);
    // The caption and labels lie outside the button's bounds, where children of the button would
    // be clipped.
    parent->addAndMakeVisible (caption);
    for (auto* label : positionLabels)
        parent->addAndMakeVisible (label);
}

void PanelButton::setPositionTexts (const juce::StringArray& texts)
{
    // Labels beyond the end of the list get an empty text.
    for (int i = 0; i < positionLabels.size(); ++i)
        positionLabels.getUnchecked (i)->setText (texts[i], juce::dontSendNotification);
}

void PanelButton::partStateChanged (juce::Button* part)
{
    if (part == nullptr)
        return;
    // The LED follows the cap even when no model is bound.
    const bool on = part->getToggleState();
    if (litLed != nullptr)
        litLed->setVisible (on);

    if (model == nullptr)
        return;
    // Compared as on/off, not as the exact value: a model value such as 0.5 already means on, and
    // answering it with 1.0 would write back a change that came from the model.
    const bool modelOn = model->getAutomatableValue (parameterIndex) != 0.0f;
    // Ends the round trip: a flip caused by the model finds the model already in the same state
    // and writes nothing. Repeated clicks without a change stop here too.
    if (modelOn == on)
        return;

    model->setAutomatableValueInGesture (this, parameterIndex, on ? 1.0f : 0.0f);
}

void PanelButton::parameterValueChanged (int index, float value)
{
    if (index != parameterIndex)
        return;
    auto* part = parts[0];
    if (part == nullptr)
        return;
    const bool on = value != 0.0f;
    // flip() inverts rather than sets, so it may run only when the states differ. A value of 0.5
    // counts as on and turns an unlit cap on once.
    if (part->getToggleState() != on)
        part->flip();
    // Also corrects the LED when no flip was needed.
    if (litLed != nullptr)
        litLed->setVisible (part->getToggleState());
}

// The ticks do nothing here; what the caps use is whether the timer is running.
void PanelButton::timerCallback() {}

//==============================================================================
int PanelButton::clampPosition (float value, int count)
{
    // Fractions are cut off and the ends hold: with a count of 3, 1.9 gives 1, 7.9 gives 2 and -1
    // gives 0.
    if (count < 1 || std::isnan (value))
        return 0;
    // Limited as a float first, so huge values cannot overflow the conversion.
    const float limited = juce::jlimit (0.0f, (float) (count - 1), value);
    return juce::jlimit (0, count - 1, Rounding::truncate (limited));
}

int PanelButton::modelPositionOf (int count) const
{
    // An unbound button shows the first position.
    if (model == nullptr)
        return 0;
    return clampPosition (model->getAutomatableValue (parameterIndex), count);
}

void PanelButton::syncLookAndFeel()
{
    auto& effective = getLookAndFeel();
    // Set only where it differs, which spares the parts needless change callbacks.
    for (auto* part : parts)
        if (&part->getLookAndFeel() != &effective)
            part->setLookAndFeel (&effective);
    // True when the look and feel in effect is a PanelLookAndFeel, whether it was set here or
    // inherited from a parent.
    hasOwnLookAndFeel = dynamic_cast<PanelLookAndFeel*> (&effective) != nullptr;
}

void PanelButton::lookAndFeelChanged()
{
    syncLookAndFeel();
}

void PanelButton::parentHierarchyChanged()
{
    // Being added under a parent that has a look and feel sends no look-and-feel change.
    const bool had = hasOwnLookAndFeel;
    syncLookAndFeel();
    // resized() renders the cap images only for a PanelLookAndFeel, so a change of kind needs
    // another pass. Without a size there is nothing to lay out yet.
    if (had != hasOwnLookAndFeel && !getBounds().isEmpty())
        resized();
}

void PanelButton::paint (juce::Graphics&) {}

void PanelButton::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Everything scales from a design height of 37.5. At a height of 75 the caps are 39 square and
    // the LEDs 30.
    const float s = (float) h / 37.5f;

    const int P = Rounding::halfEven (19.5f * s);
    if (hasOwnLookAndFeel)
        if (auto* laf = dynamic_cast<PanelLookAndFeel*> (&getLookAndFeel()))
            laf->renderButtonImages (P);

    if (parts.size() == 1)
    {
        // Caps stand on the bottom edge; a single one is centred, and two have their centres G
        // apart around the middle.
        parts.getUnchecked (0)->setBounds ((w - P) / 2, h - P, P, P);
    }
    else if (parts.size() == 2)
    {
        const int G = Rounding::halfEven (33.0f * s);
        parts.getUnchecked (0)->setSize (P, P);
        parts.getUnchecked (0)->setCentrePosition ((w - G) / 2, h - P / 2);
        parts.getUnchecked (1)->setSize (P, P);
        parts.getUnchecked (1)->setCentrePosition ((w + G) / 2, h - P / 2);
    }

    const int L = Rounding::halfEven (15.0f * s);
    // Half the LED's size, rounded up, so the LED row touches the top edge.
    const int yc = (int) std::ceil ((float) L * 0.5f);
    if (litLed != nullptr)
        litLed->setSize (L, L);

    if (darkLeds.size() == 1)
    {
        darkLeds.getUnchecked (0)->setSize (L, L);
        darkLeds.getUnchecked (0)->setCentrePosition (w / 2, yc);
        if (litLed != nullptr)
            litLed->setCentrePosition (w / 2, yc);
    }
    else if (darkLeds.size() > 1)
    {
        const int a = (int) std::ceil (s * 7.5f * 0.5f);
        const int pitch = (int) std::ceil (22.3f * s);
        const int b = (int) std::ceil (5.0f * s);
        // At a height of 75, x0 is 18 and the pitch 45, so the LED centres lie at 18, 63 and 108.
        const int x0 = b + a;
        const int current = modelPositionOf (darkLeds.size());
        for (int i = 0; i < darkLeds.size(); ++i)
        {
            auto* led = darkLeds.getUnchecked (i);
            led->setSize (L, L);
            led->setCentrePosition (x0 + i * pitch, yc);
            // The lit LED covers the dark one at the model's position.
            if (i == current && litLed != nullptr)
                litLed->setCentrePosition (x0 + i * pitch, yc);
        }
    }

    // Comes last, because the position labels are aligned to the dark LEDs placed above.
    layoutParentChildren();
}

void PanelButton::moved()
{
    // The texts do not move with the button, being the parent's children.
    layoutParentChildren();
}

void PanelButton::layoutParentChildren()
{
    const int x = getX();
    const int y = getY();
    const int w = getWidth();
    const int h = getHeight();
    const float s = (float) h / 37.5f;
    const auto font = captionFont.withHeight (limitedFontHeight (10.0f * s));

    const int labelW = Rounding::truncate (30.0f * s);
    const int labelH = Rounding::halfAway (12.75f * s);
    for (int i = 0; i < positionLabels.size(); ++i)
    {
        auto* label = positionLabels.getUnchecked (i);
        // A label without an LED of its own falls back to the middle of the top edge.
        const auto centre = darkLeds[i] != nullptr ? darkLeds[i]->getBounds().getCentre() : juce::Point<int> (w / 2, 0);
        label->setSize (labelW, labelH);
        // At a height of 75 the label is 26 high and its centre lies 26 above the LED's centre.
        label->setCentrePosition (x + centre.x, y + centre.y - labelH);
        label->setFont (font);
    }

    const int captionW = Rounding::halfEven (43.25f * s);
    const int captionH = Rounding::halfEven (10.75f * s);
    caption.setSize (captionW, captionH);
    // Half the caption's height below the bottom edge, so its top touches the button.
    caption.setCentrePosition (x + w / 2, y + h + captionH / 2);
    // Moves alone leave the font unchanged and need no repaint.
    if (caption.getFont() != font)
    {
        caption.setFont (font);
        caption.repaint();
    }
}

} // namespace qvtolm
