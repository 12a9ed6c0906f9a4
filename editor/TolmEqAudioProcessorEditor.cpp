/*
 * Holds the snapshot strip, analyser, menu bar and main view in a window whose size follows from a
 * scale and a base height. Changes in the model reach updateLayout, which sets the size; resized
 * then places the children through layoutChildren. A size from outside runs the other way: resized
 * passes it on, and adoptHostSize turns it into a scale for the model. adoptingHostSize keeps the
 * second path from setting the size again. Where outside sizes wait for settling, the settle timer
 * first lets echoes and start-up sizes pass.
 */
#include "editor/TolmEqAudioProcessorEditor.h"

#include "core/ParameterIndices.h"
#include "core/ScaleFactor.h"

using namespace juce;

namespace
{
// The analyser's space goes at the fourth tick that finds it idle, so at least about 400 ms after
// it is switched off.
constexpr int hideCountdownTicks = 4;
constexpr int hideCountdownIntervalMs = 100;
} // namespace

TolmEqAudioProcessorEditor::TolmEqAudioProcessorEditor (EditorContext& instanceToUse, qvtolm::ParamsManager& modelToUse)
    : AudioProcessorEditor (instanceToUse.getProcessor())
    , instance (instanceToUse)
    , model (modelToUse)
    , snapshotPanel (modelToUse)
    , mainView (modelToUse, lookAndFeel)
    , analyserView (instanceToUse.getAnalysisEngine(), modelToUse)
    , menuBar (*this, instanceToUse, modelToUse, lookAndFeel)
{
    modifiers = dragModifiersFor (processor.wrapperType);

    // Set before the panel is added, because the panel remembers its parent for layout calls only
    // while this callback is empty.
    snapshotPanel.onLayoutNeeded = [this]
    { updateLayout(); };
    addChildComponent (snapshotPanel);

    analyserView.setEdgeFadeFlags (true, false, false, false, false);
    analyserView.setColour (0, Colour (0xff0f0a0f));
    analyserView.setColour (1, Colour (0xff7f7f7f));
    // The first byte is the alpha: both fills are at 0x64 of 0xff, so the curves stay visible
    // through each other.
    analyserView.setLineColour (instance.getTapIn(), Colour (0xc8787878));
    analyserView.setFillColour (instance.getTapIn(), Colour (0x645a505a));
    analyserView.setLineColour (instance.getTapOut(), Colour (0xffc8c8c8));
    analyserView.setFillColour (instance.getTapOut(), Colour (0x64786e78));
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

    // Moving onto a child makes the editor itself get a mouse exit. Listening to the children and
    // everything nested in them lets the enter that follows set the flag again.
    for (auto* child : {static_cast<Component*> (&snapshotPanel), static_cast<Component*> (&analyserView), static_cast<Component*> (&menuBar), static_cast<Component*> (&mainView), static_cast<Component*> (&resizeCorner)})
        child->addMouseListener (this, true);

    // The host may resize the editor, but JUCE's own corner stays off because resizeCorner takes
    // its place.
    setResizable (true, false);
    setConstrainer (&constrainer);

    settleTimer.onSettled = [this]
    { settle(); };
    setOutsideSizesWaitForSettling (processor.wrapperType == AudioProcessor::wrapperType_Standalone);

    model.addNonAutomatableListener (this, qvtolm::NonAutomatableParam::scaleFactor, false);

    model.addNonAutomatableListener (this, qvtolm::NonAutomatableParam::snapshotVisible, true);
    // Opens without a slide, and calls updateLayout through onLayoutNeeded, so the base height is
    // set here as well.
    snapshotPanel.setOpenImmediately ((bool) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::snapshotVisible));

    model.addNonAutomatableListener (this, qvtolm::NonAutomatableParam::analyserOnOff, false);
    model.addNonAutomatableListener (this, qvtolm::NonAutomatableParam::analyserHeight, false);
}

TolmEqAudioProcessorEditor::~TolmEqAudioProcessorEditor()
{
    // No mouse exit arrives once the editor is gone, so the flag would otherwise stay set.
    model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::mouseOverEditor, false);

    for (auto index : {qvtolm::NonAutomatableParam::scaleFactor, qvtolm::NonAutomatableParam::snapshotVisible, qvtolm::NonAutomatableParam::analyserOnOff, qvtolm::NonAutomatableParam::analyserHeight})
        model.removeNonAutomatableListener (this, index);

    stopTimer();
    settleTimer.stopTimer();

    for (auto* child : {static_cast<Component*> (&snapshotPanel), static_cast<Component*> (&analyserView), static_cast<Component*> (&menuBar), static_cast<Component*> (&mainView), static_cast<Component*> (&resizeCorner)})
        child->removeMouseListener (this);

    // The base class keeps a pointer to the constrainer, which is destroyed before the base is.
    setConstrainer (nullptr);
}

TolmEqAudioProcessorEditor::DragModifiers TolmEqAudioProcessorEditor::dragModifiersFor (AudioProcessor::WrapperType wrapperType)
{
    // This JUCE has no RTAS wrapper any more; AAX is the one left of the two.
    if (wrapperType == AudioProcessor::wrapperType_AAX)
        return {ModifierKeys::altModifier, ModifierKeys::ctrlModifier};

    return {ModifierKeys::ctrlModifier, ModifierKeys::shiftModifier};
}

int TolmEqAudioProcessorEditor::getLayoutIndex() const
{
    // isOpen gives the state the panel is heading for, even during a slide. The panel asks for a
    // layout before it slides in and after it has slid out.
    return EditorLayout::layoutIndex (analyserShown, snapshotPanel.isOpen(), heightChoice);
}

void TolmEqAudioProcessorEditor::updateLayout()
{
    // The base height must be current before setSize: resized compares against it and would
    // otherwise take the editor's own size for one from outside.
    baseHeight = EditorLayout::baseHeight (getLayoutIndex());
    EditorLayout::configureConstrainer (constrainer, baseHeight);

    // A size that the host imposed stays; only its scale was taken over.
    if (adoptingHostSize)
    {
        layoutChildren();
        return;
    }

    const auto size = EditorLayout::windowSize (scale, baseHeight);
    if (size != Point<int> (getWidth(), getHeight()))
    {
        // Settling starts first because setSize calls resized before it returns, and echoes of the
        // change may follow.
        startSettling();
        setSize (size.x, size.y);
    }
    else
    {
        // setSize does nothing when the size is unchanged, so the children are placed directly.
        layoutChildren();
    }
}

void TolmEqAudioProcessorEditor::setOutsideSizesWaitForSettling (bool shouldWait)
{
    outsideSizesWait = shouldWait;
    if (shouldWait)
        startSettling();
    else
        settleTimer.stopTimer();
}

void TolmEqAudioProcessorEditor::startSettling()
{
    if (!outsideSizesWait)
        return;

    // Each new settling period may correct the size once; starting the timer again also restarts
    // the wait.
    sizePutRight = false;
    settleTimer.startTimer (settleMs);
}

void TolmEqAudioProcessorEditor::settle()
{
    // Start-up: nothing the window does before it is on screen is the user's.
    if (!isShowing())
        return;

    noteFirstWindowBounds();

    // A size that came back altered while settling is put right once, not taken as a scale;
    // what comes back from that is waited out too, and then the size is left as it is.
    const auto size = EditorLayout::windowSize (scale, baseHeight);
    if (size != Point<int> (getWidth(), getHeight()) && !sizePutRight)
    {
        // Noted before setSize, so that a size altered a second time falls through to the end
        // instead of being corrected forever.
        sizePutRight = true;
        settleTimer.startTimer (settleMs);
        setSize (size.x, size.y);
        return;
    }

    settleTimer.stopTimer();
    centreStandaloneWindowOnce();
}

void TolmEqAudioProcessorEditor::noteFirstWindowBounds()
{
    // Called before the window follows a change of the editor's size, so these are the bounds
    // the window was first shown with.
    auto* window = getTopLevelComponent();
    // An editor that is not yet inside a window is its own top-level component, and its bounds
    // would say nothing about the window.
    if (outsideSizesWait && !firstWindowBounds.has_value() && window != this && isShowing())
        firstWindowBounds = window->getBounds();
}

void TolmEqAudioProcessorEditor::centreStandaloneWindowOnce()
{
    if (windowCentred || !firstWindowBounds.has_value())
        return;
    // Set before the checks below, so a window that fails them is not tried again later.
    windowCentred = true;

    // The wrapper centres a window without a saved place for the size it had before the editor
    // knew its own; such a window is centred again for the size it has now.
    auto* window = getTopLevelComponent();
    const auto* display = Desktop::getInstance().getDisplays().getDisplayForRect (*firstWindowBounds);
    if (window == nullptr || window == this || display == nullptr)
        return;

    auto frame = BorderSize<int>();
    if (auto* peer = window->getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;

    // A window manager may shift the window by a border it does not report.
    constexpr int borderAllowance = 8;
    const auto area = display->userArea;
    // Tests whether the window was first shown centred. On a 1920 x 1080 area without a frame, a
    // 400 x 300 window belongs at (760, 390): one at (765, 395) is off by 5 and is centred again,
    // while one at (100, 100) keeps its place.
    const auto centredAt = area.getCentre() - Point<int> (firstWindowBounds->getWidth() / 2, firstWindowBounds->getHeight() / 2);
    const auto offset = firstWindowBounds->getPosition() - Point<int> (frame.getLeft(), frame.getTop()) - centredAt;
    if (offset.x < -borderAllowance || offset.x > borderAllowance || offset.y < -borderAllowance || offset.y > borderAllowance)
        return;

    // The frame is centred along with the window, then its left and top are added back to get the
    // window's own position. With a 30 pixel title bar, 800 x 600 becomes 800 x 630 outside, so on
    // that area y is 540 - 315 + 30 = 255.
    const auto outer = frame.addedTo (window->getBounds());
    window->setTopLeftPosition (area.getCentreX() - outer.getWidth() / 2 + frame.getLeft(), area.getCentreY() - outer.getHeight() / 2 + frame.getTop());
}

void TolmEqAudioProcessorEditor::outsideSizeArrived()
{
    if (isSettled())
    {
        adoptHostSize();
        return;
    }

    // An echo of the editor's own change or the window's start-up sizing: wait longer.
    settleTimer.startTimer (settleMs);
}

void TolmEqAudioProcessorEditor::resized()
{
    noteFirstWindowBounds();

    // Only a size that differs from the one the scale asks for came from outside. Before the first
    // layout, with an empty size or while a host size is being adopted, there is nothing to take
    // over.
    if (laidOut && !adoptingHostSize && getWidth() > 0 && getHeight() > 0 && EditorLayout::windowSize (scale, baseHeight) != Point<int> (getWidth(), getHeight()))
    {
        outsideSizeArrived();
    }

    // Also needed when no new scale was taken, because the children must still fit the actual
    // size.
    layoutChildren();
}

void TolmEqAudioProcessorEditor::adoptHostSize()
{
    const auto newScale = EditorLayout::scaleForWindowSize ({getWidth(), getHeight()}, baseHeight);
    // Scales are compared in whole percent: 1.004 against 1.0 is 100 on both sides, so rounding to
    // whole pixels does not write a new scale.
    if (roundToInt (newScale * 100.0f) == roundToInt (scale * 100.0f))
        return;

    // While this is set, the scale coming back from the model makes updateLayout place the
    // children without calling setSize, so the host's size stands.
    const ScopedValueSetter<bool> adopting (adoptingHostSize, true);
    model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::scaleFactor, (double) newScale);
}

void TolmEqAudioProcessorEditor::layoutChildren()
{
    if (!laidOut)
    {
        // These bounds are in unscaled units and do not depend on the window, so they are set
        // once; the transform below does the scaling.
        menuBar.setBounds (EditorLayout::menuBarBounds);
        snapshotPanel.setBounds (EditorLayout::snapshotPanelBounds);
        laidOut = true;
    }

    mainView.setBounds (EditorLayout::mainViewBoundsFor (snapshotPanel.isOpen()));

    // The views are laid out at twice their size at scale 1. At scale 1.5 the factor is 0.75, so
    // 1000 units cover 750 pixels.
    const auto transform = AffineTransform::scale (0.5f * scale);
    for (auto* child : {static_cast<Component*> (&menuBar), static_cast<Component*> (&snapshotPanel), static_cast<Component*> (&mainView)})
        child->setTransform (transform);

    // Needs the main view's bounds set above. The analyser gets no transform, so its bounds and
    // stroke widths are worked out for the scale here.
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

void TolmEqAudioProcessorEditor::nonAutomatableValueChanged (int index, var value)
{
    switch (index)
    {
        case qvtolm::NonAutomatableParam::scaleFactor:
            scale = qvtolm::ScaleFactor::sanitise (value);
            updateLayout();
            break;

        case qvtolm::NonAutomatableParam::snapshotVisible:
            // No updateLayout here: the panel asks for it itself at the right moment of its slide.
            snapshotPanel.setOpen ((bool) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::snapshotVisible));
            break;

        case qvtolm::NonAutomatableParam::analyserOnOff:
            if ((bool) value)
            {
                analyserShown = true;
                updateLayout();
            }
            else
            {
                // Switching off only starts the countdown; timerCallback gives up the space once
                // the analyser has gone quiet.
                startTimer (hideCountdownIntervalMs);
            }
            break;

        case qvtolm::NonAutomatableParam::analyserHeight:
            heightChoice = EditorLayout::sanitiseHeightChoice (value);
            updateLayout();
            break;

        default:
            break;
    }
}

void TolmEqAudioProcessorEditor::timerCallback()
{
    // A panel that is on but hidden has stopped its timer without having stopped refreshing.
    auto& analyser = analyserView.getAnalyser();
    // A set analyserRunning callback replaces the check of the analyser's own state.
    const auto refreshing = analyserRunning != nullptr ? analyserRunning()
                                                       : analyser.isEnabled() || analyser.isTimerRunning();
    if (refreshing)
        return;

    if (++hideCount < hideCountdownTicks)
        return;

    hideCount = 0;
    // Cleared before updateLayout, which picks the layout from it.
    analyserShown = false;
    updateLayout();
    stopTimer();
}

void TolmEqAudioProcessorEditor::setMouseOverEditor (bool isOver)
{
    // Writes only on a real change, so repeated enters or exits do not reach the model.
    if ((bool) model.getNonAutomatableValue (qvtolm::NonAutomatableParam::mouseOverEditor) != isOver)
        model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::mouseOverEditor, isOver);
}

void TolmEqAudioProcessorEditor::mouseEnter (const MouseEvent&)
{
    setMouseOverEditor (true);
}

void TolmEqAudioProcessorEditor::mouseExit (const MouseEvent&)
{
    setMouseOverEditor (false);
}

void TolmEqAudioProcessorEditor::paint (Graphics& g)
{
    g.fillAll (Colour (0xff000000));
}

// Tells the host which parameter belongs to the component under the mouse. Anything in the
// snapshot panel counts as the snapshot parameter; the menu bar answers -1 for what it does not
// know, and then the main view's answer is passed on as it is.
int TolmEqAudioProcessorEditor::getControlParameterIndex (Component& component)
{
    if (&component == &snapshotPanel || snapshotPanel.isParentOf (&component))
        return qvtolm::Param::snapshot;

    const auto menuBarIndex = menuBar.getParamIndexForChild (&component);
    if (menuBarIndex != -1)
        return menuBarIndex;

    return mainView.getParamIndexForChild (&component);
}
