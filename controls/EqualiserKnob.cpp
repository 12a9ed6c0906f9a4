/*
 * Lays out the big equaliser knob together with its caption, value label and pictograms, and ties
 * it to its slot in the look and feel. The companions are siblings in the parent, not children, so
 * every move or resize of the knob has to place them again through layOutSiblings(). Getting a
 * PanelLookAndFeel yields the index that getCapBinding() later hands to the base class. Binding a
 * parameter decides the caption's lines, its offset and whether pictograms exist.
 */
#include "controls/EqualiserKnob.h"

#include "controls/PanelLookAndFeel.h"
#include "controls/Rounding.h"
#include "core/EqualiserParamsManager.h"
#include "core/ParameterIndices.h"

namespace qvtolm
{

using Rounding::halfAway;
using Rounding::halfEven;
using Rounding::truncate;

EqualiserKnob::EqualiserKnob() = default;

EqualiserKnob::~EqualiserKnob()
{
    // Comes first because dropping the look and feel can call lookAndFeelChanged(), which needs
    // the members still whole. The pictograms go next, as they were built with a reference to this
    // knob.
    setLookAndFeel (nullptr);
    widePictogram.reset();
    narrowPictogram.reset();
}

void EqualiserKnob::lookAndFeelChanged()
{
    // Null under any other kind of look and feel. The index and isRegistered survive that, and
    // getCapBinding() answers with an empty binding meanwhile.
    knobLookAndFeel = dynamic_cast<PanelLookAndFeel*> (&getLookAndFeel());
    if (knobLookAndFeel != nullptr)
    {
        // The weak reference turns null when its look and feel is deleted, so a new one at the
        // same address is not mistaken for it and the knob registers again.
        if (registeredWith.get() != knobLookAndFeel)
        {
            knobIndex = knobLookAndFeel->registerKnob();
            registeredWith = knobLookAndFeel;
        }
        valueLabel.setLookAndFeel (knobLookAndFeel);
        isRegistered = true;
    }

    // Lays the knob out again, now with its cap binding.
    PanelKnob::lookAndFeelChanged();
}

// The comparison with getLookAndFeel() covers the time between a change of look and feel and the
// lookAndFeelChanged() call that updates the stored pointer. An empty binding makes resized() skip
// setKnobSize().
PanelKnob::CapBinding EqualiserKnob::getCapBinding() const
{
    // Only the look and feel the index came from, and only while the knob still uses it.
    if (!isRegistered || knobLookAndFeel == nullptr || registeredWith.get() != knobLookAndFeel || &getLookAndFeel() != knobLookAndFeel)
        return {};
    return {knobLookAndFeel, knobIndex};
}

float EqualiserKnob::captionOffsetFor (int index)
{
    switch (index)
    {
        case Param::loBoost:
            return 32.75f;
        case Param::loCut:
            return 27.5f;
        case Param::hiBoostCurve:
            return 33.0f;
        case Param::hiBoost:
            return 33.25f;
        case Param::hiCut:
        case Param::gain:
            return 26.5f;
        default:
            return 27.5f;
    }
}

void EqualiserKnob::attachToParameter (ParamsManager& model, int index)
{
    PanelKnob::attachToParameter (model, index);
    // One line per word, so a three-word name gives three rows; layOutSiblings() takes the height
    // of the text box from this count.
    caption.setLines (juce::StringArray::fromTokens (EqualiserParamsManager::getParameterName (index), " ", ""));
}

void EqualiserKnob::addToParent (juce::Component& parent, bool visible)
{
    PanelKnob::addToParent (parent, visible);

    // A false flag does not hide the caption: addChildComponent leaves visibility as it is. The
    // pictograms below follow the flag both ways.
    if (visible)
        caption.setVisible (true);
    parent.addChildComponent (caption);

    if (!pictogramsCreated)
        return;
    for (juce::Component* pictogram : {static_cast<juce::Component*> (narrowPictogram.get()), static_cast<juce::Component*> (widePictogram.get())})
    {
        if (pictogram == nullptr)
            continue;
        parent.addChildComponent (pictogram);
        pictogram->setVisible (visible);
    }
}

void EqualiserKnob::deletePictograms()
{
    widePictogram.reset();
    narrowPictogram.reset();
    pictogramsCreated = false;
}

void EqualiserKnob::createPictograms()
{
    // A knob bound again to another parameter keeps no pictograms of the earlier one.
    deletePictograms();
    if (parameterIndex != Param::hiBoostCurve)
        return;

    narrowPictogram = std::make_unique<BoostCurveNarrow> (*this);
    widePictogram = std::make_unique<BoostCurveWide> (*this);
    pictogramsCreated = true;

    // A knob that already has a parent adds its new pictograms itself; otherwise addToParent()
    // does so later. The resized() call gives them their bounds.
    if (auto* parent = getParentComponent())
    {
        for (juce::Component* pictogram : {static_cast<juce::Component*> (narrowPictogram.get()), static_cast<juce::Component*> (widePictogram.get())})
        {
            parent->addChildComponent (pictogram);
            pictogram->setVisible (isVisible());
        }
        resized();
    }
}

void EqualiserKnob::resized()
{
    PanelKnob::resized();

    const int W = getWidth();

    // A knob not laid out yet leaves the shared images of the other knobs alone.
    if (auto binding = getCapBinding(); binding.lookAndFeel != nullptr && W > 0)
        binding.lookAndFeel->setKnobSize (W);

    layOutSiblings();
}

void EqualiserKnob::moved()
{
    PanelKnob::moved();
    layOutSiblings();
}

void EqualiserKnob::layOutSiblings()
{
    const int W = getWidth();
    const int H = getHeight();
    const int x = getX();
    const int y = getY();
    // All measures below are stated for a knob 117 pixels wide and scaled by s, so a width of 234
    // doubles them.
    const float s = (float) W / 117.0f;

    const int xOff = halfEven (s * captionOffsetFor (parameterIndex));
    const int lineH = halfEven (s * 8.25f);
    const int captionW = halfEven (s * 39.5f);
    const int numLines = caption.getLines().size();
    // Two or three lines get that many rows, any other count gets one. At s = 1 a row is 8 pixels,
    // so three lines make 24.
    const int h = numLines == 2 ? lineH * 2 : (numLines == 3 ? lineH * 3 : lineH);
    const int yOff = halfAway (2.0f * s);
    caption.setFont (boldFont.withHeight (s * 12.0f));
    // The box is centred on the knob's width, not its height, then lowered by yOff. With W = 117,
    // h = 24 and y = 10 the top is 46.5 + 10 + 2 = 58.5, truncated to 58.
    caption.setTextBox ({x - xOff, truncate ((double) (W - h) / 2.0 + y + yOff), captionW, h});

    const int w = halfEven (W / 2.0);
    // Half the knob's width and centred. At s = 1 it starts 15 above the lower edge and is 20
    // high, so it hangs 5 pixels below the knob.
    valueLabel.setBounds (x + halfEven ((W - w) / 2.0), y + H - halfEven (s * 15.0f), w, halfEven (s * 20.0f));

    if (!pictogramsCreated)
        return;
    // At s = 1 the left pictogram spans x - 5 to x + 25 and the right one x + 91 to x + 121,
    // overhanging the knob by 5 and 4 pixels. Both start at seven eighths of its height.
    const int pw = halfEven (s * 30.0f);
    const int ph = halfEven (s * 17.0f);
    const int py = halfEven (H * 0.875 + y);
    if (narrowPictogram != nullptr)
        narrowPictogram->setBounds (x - halfEven (5.0f * s), py, pw, ph);
    if (widePictogram != nullptr)
        widePictogram->setBounds (x + halfEven (91.0f * s), py, pw, ph);
}

} // namespace qvtolm
