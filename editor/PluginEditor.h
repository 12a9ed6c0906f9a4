#pragma once

#include "analyser/AnalyserPanel.h"
#include "controls/PanelLookAndFeel.h"
#include "core/CallbackTimer.h"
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
    "ANALYSER ON/OFF" and "ANALYSER HEIGHT"; a size imposed by the host becomes a new scale.
    It tells the model whether the mouse is over it and the host which parameter a control
    stands for. Message thread only. */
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

    /** Whether a size from outside counts as the user's only once the editor is shown and has
        settled: no size change of its own for a moment. On in the Standalone, where its own
        size changes come back through the window and the window manager, late or altered;
        off in plug-in hosts, whose sizes always are the user's. */
    void setOutsideSizesWaitForSettling (bool shouldWait);
    bool isSettled() const { return !settleTimer.isTimerRunning(); }
    /** Runs while the editor settles; its callback ends the wait (tests call it directly). */
    juce::Timer& getSettleTimer() { return settleTimer; }
    static constexpr int settleMs = 500;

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

    MenuBar& getMenuBar() { return menuBar; }
    SnapshotsView& getSnapshotPanel() { return snapshotPanel; }
    juce::Component& getAnalyserPlace() { return analyserView; }
    juce::Component& getResizeCornerPlace() { return resizeCorner; }
    ResizeCorner& getResizeCorner() { return resizeCorner; }

private:
    void layoutChildren();
    void adoptHostSize();
    void outsideSizeArrived();
    void startSettling();
    void settle();
    void noteFirstWindowBounds();
    void centreStandaloneWindowOnce();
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

    CallbackTimer settleTimer{[this]
                              { settle(); }};
    bool outsideSizesWait = false;
    bool sizePutRight = false;
    // The top-level window's bounds when the editor was first seen on screen.
    std::optional<juce::Rectangle<int>> firstWindowBounds;
    bool windowCentred = false;
    DragModifiers modifiers;
    std::function<bool()> analyserRunning;
    EditorLayout::AnalyserGeometry analyserGeometry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

} // namespace qvtolm
