/*
 * Turns changes of layout settings into a window size and the places of the child components, and
 * turns sizes that come from outside back into a scale. Model notifications, the snapshot panel's
 * callback and the hide countdown meet in updateLayout(), which asks for a new size or, if the
 * size already fits, lays the children out directly. The resulting resized() call lets
 * sizeArrived() tell the editor's own sizes from late answers and outside ones before
 * layoutChildren() runs. The scale, base height and panel states are shared by these paths, so
 * they have to be up to date before a size is requested.
 */
#include "editor/PluginEditor.h"

#include "core/ParameterIndices.h"
#include "core/ScaleFactor.h"

#include <cstdlib>

namespace qvtolm
{

namespace
{
constexpr int hideCountdownTicks = 4;
constexpr int hideCountdownIntervalMs = 100;
} // namespace

// The look and feel is handed to the main view and the menu bar by reference; it is declared
// before both in the class, so it is built first and destroyed last. Keep that order when members
// are moved.
PluginEditor::PluginEditor (EditorContext& instanceToUse, ParamsManager& modelToUse)
    : juce::AudioProcessorEditor (instanceToUse.getProcessor())
    , instance (instanceToUse)
    , model (modelToUse)
    , snapshotPanel (modelToUse)
    , mainView (modelToUse, lookAndFeel)
    , analyserView (instanceToUse.getAnalysisEngine(), modelToUse)
    , menuBar (*this, instanceToUse, modelToUse, lookAndFeel)
{
    modifiers = dragModifiersFor (processor.wrapperType);

    // The panel's open state enters the window size, so the panel has to request a layout through
    // this callback when it needs one.
    snapshotPanel.onLayoutNeeded = [this]
    { updateLayout(); };
    addChildComponent (snapshotPanel);

    analyserView.setEdgeFadeFlags (true, false, false, false, false);
    analyserView.setColour (0, juce::Colour (0xff0f0a0f));
    analyserView.setColour (1, juce::Colour (0xff7f7f7f));
    analyserView.setLineColour (instance.getTapIn(), juce::Colour (0xc8787878));
    analyserView.setFillColour (instance.getTapIn(), juce::Colour (0x645a505a));
    analyserView.setLineColour (instance.getTapOut(), juce::Colour (0xffc8c8c8));
    analyserView.setFillColour (instance.getTapOut(), juce::Colour (0x64786e78));
    addAndMakeVisible (analyserView);

    menuBar.resetModifier = modifiers.reset;
    menuBar.fineModifier = modifiers.fine;
    addAndMakeVisible (menuBar);
    menuBar.setAlwaysOnTop (true);

    for (int i = 0; i < MainView::numEncoders; ++i)
    {
        mainView.getEncoder (i).resetModifier = modifiers.reset;
        mainView.getEncoder (i).fineModifier = modifiers.fine;
    }
    mainView.getHpfPanel().getKnob().resetModifier = modifiers.reset;
    mainView.getHpfPanel().getKnob().fineModifier = modifiers.fine;
    addAndMakeVisible (mainView);
    mainView.setAlwaysOnTop (true);

    resizeCorner.onCloseSettingsWindows = [this]
    { menuBar.closeSettingsWindows(); };
    addAndMakeVisible (resizeCorner);
    resizeCorner.setAlwaysOnTop (true);

    // Passing true includes nested children, so hovering over a knob deep inside a panel still
    // reaches mouseEnter() and mouseExit() here.
    for (auto* child : {static_cast<juce::Component*> (&snapshotPanel), static_cast<juce::Component*> (&analyserView), static_cast<juce::Component*> (&menuBar), static_cast<juce::Component*> (&mainView), static_cast<juce::Component*> (&resizeCorner)})
        child->addMouseListener (this, true);

    // The second argument leaves out JUCE's own corner resizer, whose place resizeCorner takes.
    setResizable (true, false);
    setConstrainer (&constrainer);

    setOwnsItsWindow (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone);

    model.addNonAutomatableListener (this, NonAutomatableParam::scaleFactor, false);

    model.addNonAutomatableListener (this, NonAutomatableParam::snapshotVisible, true);
    // The starting state is applied here through setOpenImmediately(); later changes go through
    // setOpen() in nonAutomatableValueChanged().
    snapshotPanel.setOpenImmediately ((bool) model.getNonAutomatableValue (NonAutomatableParam::snapshotVisible));

    model.addNonAutomatableListener (this, NonAutomatableParam::analyserOnOff, false);
    model.addNonAutomatableListener (this, NonAutomatableParam::analyserHeight, false);
}

PluginEditor::~PluginEditor()
{
    // An editor that closes under the mouse may get no mouseExit(), so the model is told here that
    // the mouse has left.
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::mouseOverEditor, false);

    for (auto index : {NonAutomatableParam::scaleFactor, NonAutomatableParam::snapshotVisible, NonAutomatableParam::analyserOnOff, NonAutomatableParam::analyserHeight})
        model.removeNonAutomatableListener (this, index);

    // Stopped after the model listeners are gone, because a notification can start the countdown
    // or lead to a new size request.
    stopTimer();
    putBack.cancelPendingUpdate();

    for (auto* child : {static_cast<juce::Component*> (&snapshotPanel), static_cast<juce::Component*> (&analyserView), static_cast<juce::Component*> (&menuBar), static_cast<juce::Component*> (&mainView), static_cast<juce::Component*> (&resizeCorner)})
        child->removeMouseListener (this);

    // The base class keeps a pointer to the constrainer, a member that is destroyed before the
    // base class is.
    setConstrainer (nullptr);
}

PluginEditor::DragModifiers PluginEditor::dragModifiersFor (juce::AudioProcessor::WrapperType wrapperType)
{
    // This JUCE has no RTAS wrapper any more; AAX is the one left of the two.
    if (wrapperType == juce::AudioProcessor::wrapperType_AAX)
        return {juce::ModifierKeys::altModifier, juce::ModifierKeys::ctrlModifier};

    return {juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::shiftModifier};
}

int PluginEditor::getLayoutIndex() const
{
    return EditorLayout::layoutIndex (analyserShown, snapshotPanel.isOpen(), heightChoice);
}

void PluginEditor::updateLayout()
{
    // Has to come first: getOwnSize() depends on the base height, and sizeArrived() compares with
    // it while setSize() is still running.
    baseHeight = EditorLayout::baseHeight (getLayoutIndex());
    EditorLayout::configureConstrainer (constrainer, baseHeight);

    // A size that came from outside stays; only its scale was taken over.
    if (adoptingHostSize)
    {
        layoutChildren();
        return;
    }

    // setSize() with an unchanged size brings no resized() call, so in that case the children are
    // laid out directly.
    const auto size = getOwnSize();
    if (size != juce::Point<int> (getWidth(), getHeight()))
        askForSize (size);
    else
        layoutChildren();
}

void PluginEditor::askForSize (juce::Point<int> size)
{
    // Removing the size before adding it keeps the list free of duplicates with the newest last.
    // With A, B, C, D listed, asking for E drops A, and asking for C again then gives B, D, E, C.
    askedSizes.removeFirstMatchingValue (size);
    askedSizes.add (size);
    if (askedSizes.size() > numAskedSizes)
        askedSizes.remove (0);
    putBacksLeft = maxPutBacks;

    // Taken before the resize, since keepWindowOnScreen() judges growth and picks the display from
    // the old bounds.
    const auto before = getTopLevelComponent()->getBounds();
    {
        // Marks the request as in progress, so that a different size arriving inside setSize() is
        // not mistaken for a late answer.
        const juce::ScopedValueSetter<std::optional<juce::Point<int>>> asking (sizeBeingAsked, size);
        setSize (size.x, size.y);
    }
    keepWindowOnScreen (before);
}

void PluginEditor::resized()
{
    // Sizes that come before the first layout, while a host size is being adopted, or with an
    // empty side say nothing about the scale. The children are laid out in every case.
    if (laidOut && !adoptingHostSize && getWidth() > 0 && getHeight() > 0)
        sizeArrived ({getWidth(), getHeight()});

    layoutChildren();
}

// Sorts a size into one of four cases: the editor's own, a late answer, a rounding difference, or
// an outside size. For example, after requests for 1000 x 200 and then 1500 x 300, a late 1000 x
// 200 is put back, 1501 x 299 is left as it is, and 1300 x 300 is adopted.
void PluginEditor::sizeArrived (juce::Point<int> size)
{
    const auto own = getOwnSize();
    if (size == own || size == sizeBeingAsked)
        return;

    // An earlier size of its own, answered late by a window manager or host after a later one
    // was asked for (an answer within the request itself is the host's own choice).
    if (!sizeBeingAsked.has_value() && askedSizes.contains (size) && putBacksLeft > 0)
    {
        --putBacksLeft;
        sizeToPutRight = size;
        // Deferred, so the editor does not resize itself from inside its own resized() call.
        putBack.triggerAsyncUpdate();
        return;
    }

    // A pixel off its own on a side, as a host's or a window's rounding gives: the scale stays.
    if (std::abs (size.x - own.x) <= 1 && std::abs (size.y - own.y) <= 1)
        return;

    // The user's or the host's size, however soon it comes after one of the editor's own.
    askedSizes.clearQuick();
    // A put-back still waiting would otherwise run after the outside size has been accepted.
    putBack.cancelPendingUpdate();
    adoptHostSize();
}

void PluginEditor::putOwnSizeBack()
{
    const auto size = juce::Point<int> (getWidth(), getHeight());
    // The size may have changed again since the update was triggered; only the late size that was
    // noted is replaced.
    if (size == sizeToPutRight && size != getOwnSize())
    {
        // askForSize() refills the allowance, so the remaining count is restored afterwards.
        // Without this, a host that keeps answering with the old size could trade resizes with the
        // editor endlessly.
        const auto left = putBacksLeft;
        askForSize (getOwnSize());
        putBacksLeft = left;
    }
}

void PluginEditor::keepWindowOnScreen (juce::Rectangle<int> before)
{
    auto* window = getTopLevelComponent();
    // Without a parent the top-level component is the editor itself, so there is no window to
    // move.
    if (!ownsItsWindow || window == this || !window->isOnDesktop())
        return;

    const auto now = window->getBounds();
    if (now.getWidth() <= before.getWidth() && now.getHeight() <= before.getHeight())
        return;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (before);
    if (display == nullptr)
        return;

    auto frame = juce::BorderSize<int>();
    if (auto* peer = window->getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;

    // Its top-left stays on the screen when the whole does not fit.
    const auto area = display->userArea;
    // The clamping uses the window including its native frame, so that title bar and borders stay
    // on the screen too; the frame is added back when the position is set.
    const auto outer = frame.addedTo (now);
    // The inner jmin pulls the right edge in, then the outer jmax lets the left edge win. In an
    // area from 0 to 1920, a 900 wide window at 1200 moves to 1020; one 2000 wide would get -80
    // and ends at 0.
    const auto x = juce::jmax (area.getX(), juce::jmin (outer.getX(), area.getRight() - outer.getWidth()));
    const auto y = juce::jmax (area.getY(), juce::jmin (outer.getY(), area.getBottom() - outer.getHeight()));
    if (x != outer.getX() || y != outer.getY())
        window->setTopLeftPosition (x + frame.getLeft(), y + frame.getTop());
}

void PluginEditor::adoptHostSize()
{
    const auto newScale = EditorLayout::scaleForWindowSize ({getWidth(), getHeight()}, baseHeight);
    // Compared in whole percent, so tiny float differences do not write to the model.
    if (juce::roundToInt (newScale * 100.0f) == juce::roundToInt (scale * 100.0f))
        return;

    // While the flag is set, a scale notification that arrives within the model write makes
    // updateLayout() place the children and leave the window at its outside size.
    const juce::ScopedValueSetter<bool> adopting (adoptingHostSize, true);
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, (double) newScale);
}

void PluginEditor::layoutChildren()
{
    if (!laidOut)
    {
        // These two keep their design-unit bounds for good; only their transforms follow the
        // scale, so they need no layout of their own when the window is resized.
        menuBar.setBounds (EditorLayout::menuBarBounds);
        snapshotPanel.setBounds (EditorLayout::snapshotPanelBounds);
        laidOut = true;
    }

    // Set before the transform below, which is worked out from these bounds.
    mainView.setBounds (EditorLayout::mainViewBoundsFor (snapshotPanel.isOpen()));

    geometry = EditorLayout::geometry (scale, snapshotPanel.isOpen(), analyserShown, heightChoice, {getWidth(), getHeight()});
    menuBar.setTransform (EditorLayout::designToPixels (menuBar.getBounds(), geometry.menuBar));
    snapshotPanel.setTransform (EditorLayout::designToPixels (snapshotPanel.getBounds(), geometry.snapshotPanel));
    mainView.setTransform (EditorLayout::designToPixels (mainView.getBounds(), geometry.mainView));

    analyserGeometry = EditorLayout::analyserGeometry (scale, geometry.analyser);
    analyserView.setBounds (analyserGeometry.bounds);
    if (analyserGeometry.edgeFadeDepth > 0)
        analyserView.setEdgeFadeDepth (analyserGeometry.edgeFadeDepth);
    else
        analyserView.setDisplayMode (0);
    analyserView.setStrokeWidth (instance.getTapIn(), analyserGeometry.inStrokeWidth);
    analyserView.setStrokeWidth (instance.getTapOut(), analyserGeometry.outStrokeWidth);
    // Hidden, it shows nothing of itself in a window taller than the layout.
    analyserView.setVisible (analyserShown);

    resizeCorner.setBounds (geometry.resizeCorner);
}

void PluginEditor::nonAutomatableValueChanged (int index, juce::var value)
{
    switch (index)
    {
        case NonAutomatableParam::scaleFactor:
            scale = ScaleFactor::sanitise (value);
            updateLayout();
            break;

        case NonAutomatableParam::snapshotVisible:
            // No updateLayout() here: the panel asks for it through onLayoutNeeded.
            snapshotPanel.setOpen ((bool) model.getNonAutomatableValue (NonAutomatableParam::snapshotVisible));
            break;

        case NonAutomatableParam::analyserOnOff:
            if ((bool) value)
            {
                analyserShown = true;
                updateLayout();
            }
            else
            {
                // Switching off only starts the countdown. The analyser keeps its place in the
                // layout until timerCallback() finds that it has stopped refreshing.
                startTimer (hideCountdownIntervalMs);
            }
            break;

        case NonAutomatableParam::analyserHeight:
            heightChoice = EditorLayout::sanitiseHeightChoice (value);
            updateLayout();
            break;

        default:
            break;
    }
}

void PluginEditor::timerCallback()
{
    // A panel that is on but hidden has stopped its timer without having stopped refreshing.
    auto& analyser = analyserView.getAnalyser();
    const auto refreshing = analyserRunning != nullptr ? analyserRunning()
                                                       : analyser.isEnabled() || analyser.isTimerRunning();
    if (refreshing)
        return;

    // Ticks during refreshing are not counted. Of the counted ones, the first three return here
    // and the fourth hides the analyser, so it goes some 400 ms after the countdown starts if
    // refreshing has already ended.
    if (++hideCount < hideCountdownTicks)
        return;

    hideCount = 0;
    // Cleared before updateLayout(), which reads it through getLayoutIndex() to choose the height
    // without the analyser.
    analyserShown = false;
    updateLayout();
    stopTimer();
}

void PluginEditor::setMouseOverEditor (bool isOver)
{
    // Enter and exit events come from the editor and all its nested children, so the model is
    // written only when the state really changes.
    if ((bool) model.getNonAutomatableValue (NonAutomatableParam::mouseOverEditor) != isOver)
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::mouseOverEditor, isOver);
}

void PluginEditor::mouseEnter (const juce::MouseEvent&)
{
    setMouseOverEditor (true);
}

void PluginEditor::mouseExit (const juce::MouseEvent&)
{
    setMouseOverEditor (false);
}

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    // The whole snapshot panel stands for one parameter. The menu bar is asked next, and its -1
    // passes the question on to the main view, whose answer is final.
    if (&component == &snapshotPanel || snapshotPanel.isParentOf (&component))
        return Param::snapshot;

    const auto menuBarIndex = menuBar.getParamIndexForChild (&component);
    if (menuBarIndex != -1)
        return menuBarIndex;

    return mainView.getParamIndexForChild (&component);
}

} // namespace qvtolm
