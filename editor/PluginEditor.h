#pragma once

#include "analyser/AnalyserPanel.h"
#include "controls/PanelLookAndFeel.h"
#include "core/CallbackAsyncUpdater.h"
#include "core/ParamsManager.h"
#include "editor/EditorBoundsConstrainer.h"
#include "editor/EditorContext.h"
#include "editor/EditorLayout.h"
#include "editor/MainView.h"
#include "editor/MenuBar.h"
#include "editor/ResizeCorner.h"
#include "editor/SnapshotsView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace qvtolm
{

/** The plug-in's editor window. Its size follows "SCALE FACTOR", the snapshot panel's open state,
    "ANALYSER ON/OFF" and "ANALYSER HEIGHT". A size from outside, by whatever call it comes,
    is kept, and the largest whole-percent scale whose window fits inside it becomes the scale;
    the rest is background. It tells the model whether the mouse is over it and the host which
    parameter a control stands for. Message thread only. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public ParamsManager::NonAutomatableParamListener,
                     public ParamsManager::AutomatableParamListener,
                     public juce::Timer
{
public:
    PluginEditor (EditorContext& instance, ParamsManager& model);
    ~PluginEditor() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& component) override;

    /** The analyser's hide countdown, every 100 ms while it runs. */
    void timerCallback() override;

    void nonAutomatableValueChanged (int index, juce::var value) override;
    void parameterValueChanged (int, float) override {}

    /** Base height, constrainer and window size from the current layout inputs. */
    void updateLayout();

    /** In the Standalone the window is the editor's own: when it grows it is moved to stay
        inside its screen's user area. Off in plug-in hosts, whose windows are theirs. */
    void setOwnsItsWindow (bool shouldOwn) { ownsItsWindow = shouldOwn; }

    /** The size of the current scale's window for the current layout. */
    juce::Point<int> getOwnSize() const { return EditorLayout::windowSize (scale, baseHeight); }
    /** Sizes of its own that the editor asked for lately, newest last; an outside size empties it. */
    const juce::Array<juce::Point<int>>& getAskedSizes() const { return askedSizes; }
    /** Puts back its own size after an earlier one came back late (normally asynchronous). */
    void putOwnSizeBack();

    struct DragModifiers
    {
        int reset = 0;
        int fine = 0;
    };
    /** Alt / Ctrl under the AAX wrapper, whose hosts keep Ctrl-click for themselves;
        Ctrl / Shift everywhere else. */
    static DragModifiers dragModifiersFor (juce::AudioProcessor::WrapperType wrapperType);

    /** Whether the analyser still refreshes; the hide countdown waits for it to stop. By default
        the analyser view answers: while it is on or its refresh timer still runs. */
    void setAnalyserRunningQuery (std::function<bool()> query) { analyserRunning = std::move (query); }
    AnalyserPanel& getAnalyserView() { return analyserView; }

    EditorBoundsConstrainer& getBoundsConstrainer() { return constrainer; }
    MainView& getMainView() { return mainView; }
    PanelLookAndFeel& getFrontPanelLookAndFeel() { return lookAndFeel; }
    float getScale() const { return scale; }
    float getBaseHeight() const { return baseHeight; }
    int getLayoutIndex() const;
    int getHeightChoice() const { return heightChoice; }
    bool isAnalyserShown() const { return analyserShown; }
    bool isSnapshotPanelOpen() const { return snapshotPanel.isOpen(); }
    DragModifiers getDragModifiers() const { return modifiers; }
    const EditorLayout::AnalyserGeometry& getAnalyserGeometry() const { return analyserGeometry; }
    const EditorLayout::Geometry& getGeometry() const { return geometry; }

    MenuBar& getMenuBar() { return menuBar; }
    SnapshotsView& getSnapshotPanel() { return snapshotPanel; }
    juce::Component& getAnalyserPlace() { return analyserView; }
    juce::Component& getResizeCornerPlace() { return resizeCorner; }
    ResizeCorner& getResizeCorner() { return resizeCorner; }

private:
    void layoutChildren();
    void askForSize (juce::Point<int> size);
    void sizeArrived (juce::Point<int> size);
    void adoptHostSize();
    void keepWindowOnScreen (juce::Rectangle<int> before);
    void setMouseOverEditor (bool isOver);

    EditorContext& instance;
    ParamsManager& model;
    PanelLookAndFeel lookAndFeel;
    float scale = 1.0f;
    SnapshotsView snapshotPanel;
    MainView mainView;
    AnalyserPanel analyserView;
    MenuBar menuBar;
    int heightChoice = 0;
    float baseHeight = 222.0f;
    EditorBoundsConstrainer constrainer;
    ResizeCorner resizeCorner{*this, constrainer, model};
    bool laidOut = false;
    bool analyserShown = false;

    int hideCount = 0;
    bool adoptingHostSize = false;

    // The sizes the editor asked for itself. One that comes back after a later one was asked
    // for is a late answer, put right a few times per request, never taken as a scale.
    static constexpr int numAskedSizes = 4;
    static constexpr int maxPutBacks = 2;
    juce::Array<juce::Point<int>> askedSizes;
    std::optional<juce::Point<int>> sizeBeingAsked;
    int putBacksLeft = 0;
    juce::Point<int> sizeToPutRight;
    CallbackAsyncUpdater putBack{[this]
                                 { putOwnSizeBack(); }};
    bool ownsItsWindow = false;
    DragModifiers modifiers;
    std::function<bool()> analyserRunning;
    EditorLayout::AnalyserGeometry analyserGeometry;
    EditorLayout::Geometry geometry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

} // namespace qvtolm
