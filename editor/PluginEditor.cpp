/*
 * Sizes the plug-in window and places its views from the scale, the analyser height choice and
 * which panels are shown. A model change reaches updateLayout(), which sets the window size, and
 * resized() then places the children. A size from outside runs the other way: it becomes a scale,
 * is written to the model and returns as a change of scale, with adoptingHostSize keeping the
 * window as it is. In the standalone app such sizes first wait for a settle timer, so that
 * start-up sizing and echoes are not mistaken for the user's choice.
 */
#include "editor/PluginEditor.h"

#include "core/ParameterIndices.h"
#include "core/ScaleFactor.h"

namespace qvtolm
{

namespace
{
// The space of a switched-off analyser is given up at the fourth tick that finds it idle, so at
// the earliest about 400 ms after the switch.
constexpr int hideCountdownTicks = 4;
constexpr int hideCountdownIntervalMs = 100;
} // namespace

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

    // The second argument includes nested components, so mouseEnter() and mouseExit() also run
    // here when the pointer is over a control deep inside one of these views.
    for (auto* child : {static_cast<juce::Component*> (&snapshotPanel), static_cast<juce::Component*> (&analyserView), static_cast<juce::Component*> (&menuBar), static_cast<juce::Component*> (&mainView), static_cast<juce::Component*> (&resizeCorner)})
        child->addMouseListener (this, true);

    // The false leaves out JUCE's own corner resizer, as resizeCorner takes that place.
    setResizable (true, false);
    setConstrainer (&constrainer);

    // For the standalone app this also starts the settle timer, so the sizes a window goes through
    // while it is being built are waited out. In other wrappers startSettling() does nothing.
    setOutsideSizesWaitForSettling (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone);

    model.addNonAutomatableListener (this, NonAutomatableParam::scaleFactor, false);

    model.addNonAutomatableListener (this, NonAutomatableParam::snapshotVisible, true);
    snapshotPanel.setOpenImmediately ((bool) model.getNonAutomatableValue (NonAutomatableParam::snapshotVisible));

    model.addNonAutomatableListener (this, NonAutomatableParam::analyserOnOff, false);
    model.addNonAutomatableListener (this, NonAutomatableParam::analyserHeight, false);
}

PluginEditor::~PluginEditor()
{
    // The pointer may still be over the editor when it closes, and no mouseExit() would follow to
    // clear the flag.
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::mouseOverEditor, false);

    for (auto index : {NonAutomatableParam::scaleFactor, NonAutomatableParam::snapshotVisible, NonAutomatableParam::analyserOnOff, NonAutomatableParam::analyserHeight})
        model.removeNonAutomatableListener (this, index);

    stopTimer();
    settleTimer.stopTimer();

    for (auto* child : {static_cast<juce::Component*> (&snapshotPanel), static_cast<juce::Component*> (&analyserView), static_cast<juce::Component*> (&menuBar), static_cast<juce::Component*> (&mainView), static_cast<juce::Component*> (&resizeCorner)})
        child->removeMouseListener (this);

    // The base class is destroyed after this class's members, so its pointer to the constrainer
    // has to be dropped first.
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
    baseHeight = EditorLayout::baseHeight (getLayoutIndex());
    EditorLayout::configureConstrainer (constrainer, baseHeight);

    // A size that the host imposed stays; only its scale was taken over.
    if (adoptingHostSize)
    {
        layoutChildren();
        return;
    }

    const auto size = EditorLayout::windowSize (scale, baseHeight);
    if (size != juce::Point<int> (getWidth(), getHeight()))
    {
        // Comes before setSize(), so that a size the window sends back in answer already finds the
        // settling under way. The resized() call for the new size itself matches windowSize() and
        // is not taken for an outside one.
        startSettling();
        setSize (size.x, size.y);
    }
    else
    {
        // setSize() with an unchanged size would not call resized(), so the children are placed
        // directly.
        layoutChildren();
    }
}

void PluginEditor::setOutsideSizesWaitForSettling (bool shouldWait)
{
    outsideSizesWait = shouldWait;
    if (shouldWait)
        startSettling();
    else
        settleTimer.stopTimer();
}

void PluginEditor::startSettling()
{
    if (!outsideSizesWait)
        return;

    // Each change made by the editor earns one new correction in settle().
    sizePutRight = false;
    settleTimer.startTimer (settleMs);
}

// The early returns leave the timer running, so another pass follows; settling ends when the size
// is the expected one or has already been corrected once.
void PluginEditor::settle()
{
    // Start-up: nothing the window does before it is on screen is the user's.
    if (!isShowing())
        return;

    noteFirstWindowBounds();

    // A size that came back altered while settling is put right once, not taken as a scale;
    // what comes back from that is waited out too, and then the size is left as it is.
    const auto size = EditorLayout::windowSize (scale, baseHeight);
    if (size != juce::Point<int> (getWidth(), getHeight()) && !sizePutRight)
    {
        sizePutRight = true;
        settleTimer.startTimer (settleMs);
        setSize (size.x, size.y);
        return;
    }

    settleTimer.stopTimer();
    centreStandaloneWindowOnce();
}

void PluginEditor::noteFirstWindowBounds()
{
    // Called before the window follows a change of the editor's size, so these are the bounds
    // the window was first shown with.
    auto* window = getTopLevelComponent();
    // Only the first bounds are kept. The top-level component is the editor itself as long as it
    // has no window around it.
    if (outsideSizesWait && !firstWindowBounds.has_value() && window != this && isShowing())
        firstWindowBounds = window->getBounds();
}

void PluginEditor::centreStandaloneWindowOnce()
{
    if (windowCentred || !firstWindowBounds.has_value())
        return;
    // Set before the checks below, so a window that fails one of them is left where it is for
    // good.
    windowCentred = true;

    // The wrapper centres a window without a saved place for the size it had before the editor
    // knew its own; such a window is centred again for the size it has now.
    auto* window = getTopLevelComponent();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (*firstWindowBounds);
    if (window == nullptr || window == this || display == nullptr)
        return;

    auto frame = juce::BorderSize<int>();
    if (auto* peer = window->getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;

    // A window manager may shift the window by a border it does not report.
    constexpr int borderAllowance = 8;
    const auto area = display->userArea;
    // In a 1920 x 1040 area at the origin, a first window of 400 x 300 gives (760, 370). With a 30
    // pixel title bar, bounds starting at (760, 400) then give offset 0, while a window more than
    // 8 pixels off has a place of its own and stays there.
    const auto centredAt = area.getCentre() - juce::Point<int> (firstWindowBounds->getWidth() / 2, firstWindowBounds->getHeight() / 2);
    const auto offset = firstWindowBounds->getPosition() - juce::Point<int> (frame.getLeft(), frame.getTop()) - centredAt;
    if (offset.x < -borderAllowance || offset.x > borderAllowance || offset.y < -borderAllowance || offset.y > borderAllowance)
        return;

    // Here the frame counts as part of the window: 800 x 600 with a 30 pixel title bar is 630
    // high, so in the same area the top goes to 520 - 315 + 30 = 235.
    const auto outer = frame.addedTo (window->getBounds());
    window->setTopLeftPosition (area.getCentreX() - outer.getWidth() / 2 + frame.getLeft(), area.getCentreY() - outer.getHeight() / 2 + frame.getTop());
}

void PluginEditor::outsideSizeArrived()
{
    if (isSettled())
    {
        adoptHostSize();
        return;
    }

    // An echo of the editor's own change or the window's start-up sizing: wait longer.
    settleTimer.startTimer (settleMs);
}

void PluginEditor::resized()
{
    noteFirstWindowBounds();

    // A size that matches the current scale is the editor's own. Sizes before the first layout or
    // during an adoption are laid out without being turned into a scale, and so are empty ones.
    if (laidOut && !adoptingHostSize && getWidth() > 0 && getHeight() > 0 && EditorLayout::windowSize (scale, baseHeight) != juce::Point<int> (getWidth(), getHeight()))
    {
        outsideSizeArrived();
    }

    layoutChildren();
}

void PluginEditor::adoptHostSize()
{
    const auto newScale = EditorLayout::scaleForWindowSize ({getWidth(), getHeight()}, baseHeight);
    // Compared in whole percent, so a window rounded to full pixels, say 1.003 against 1.0, does
    // not write a slightly different scale back to the model.
    if (juce::roundToInt (newScale * 100.0f) == juce::roundToInt (scale * 100.0f))
        return;

    // Must be set before the write: the listener call made during it reaches updateLayout(), which
    // would otherwise resize the window against the host.
    const juce::ScopedValueSetter<bool> adopting (adoptingHostSize, true);
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, (double) newScale);
}

void PluginEditor::layoutChildren()
{
    if (!laidOut)
    {
        menuBar.setBounds (EditorLayout::menuBarBounds);
        snapshotPanel.setBounds (EditorLayout::snapshotPanelBounds);
        laidOut = true;
    }

    // Unlike the two bounds above, this one depends on the snapshot panel, so it is set at each
    // layout, and before the analyser geometry that is computed from it.
    mainView.setBounds (EditorLayout::mainViewBoundsFor (snapshotPanel.isOpen()));

    // Two design units make one pixel at scale 1: the 2364 wide menu bar covers 1182 pixels, and
    // 1773 at scale 1.5. The analyser and the resize corner get no transform; their bounds are
    // computed for the scale instead.
    const auto transform = juce::AffineTransform::scale (0.5f * scale);
    for (auto* child : {static_cast<juce::Component*> (&menuBar), static_cast<juce::Component*> (&snapshotPanel), static_cast<juce::Component*> (&mainView)})
        child->setTransform (transform);

    analyserGeometry = EditorLayout::analyserGeometry (scale, heightChoice, mainView.getBounds(), getWidth());
    analyserView.setBounds (analyserGeometry.bounds);
    if (analyserGeometry.edgeFadeDepth > 0)
        analyserView.setEdgeFadeDepth (analyserGeometry.edgeFadeDepth);
    else
        analyserView.setDisplayMode (0);
    analyserView.setStrokeWidth (instance.getTapIn(), analyserGeometry.inStrokeWidth);
    analyserView.setStrokeWidth (instance.getTapOut(), analyserGeometry.outStrokeWidth);

    resizeCorner.setBounds (EditorLayout::resizeCornerBounds (scale, getWidth(), getHeight()));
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
            // No updateLayout() here; the panel asks for it through onLayoutNeeded.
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
                // The space stays for now, and timerCallback() takes it away once the analyser has
                // stopped refreshing.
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
    // A function set in analyserRunning replaces the analyser's own state as the answer.
    const auto refreshing = analyserRunning != nullptr ? analyserRunning()
                                                       : analyser.isEnabled() || analyser.isTimerRunning();
    if (refreshing)
        return;

    if (++hideCount < hideCountdownTicks)
        return;

    hideCount = 0;
    analyserShown = false;
    updateLayout();
    stopTimer();
}

void PluginEditor::setMouseOverEditor (bool isOver)
{
    // Moving between two child components can bring an exit and then an enter, so the flag may
    // drop to false for a moment.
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
    // The snapshot panel and everything inside it stand for one parameter. The menu bar's -1 means
    // the component is not its own, and the main view's answer is returned as it is.
    if (&component == &snapshotPanel || snapshotPanel.isParentOf (&component))
        return Param::snapshot;

    const auto menuBarIndex = menuBar.getParamIndexForChild (&component);
    if (menuBarIndex != -1)
        return menuBarIndex;

    return mainView.getParamIndexForChild (&component);
}

} // namespace qvtolm
