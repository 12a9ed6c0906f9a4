/*
 * Drives a real plugin editor through its plugin instance and compares what it lays out, shows and
 * stores with worked numbers. Data goes two ways: a setting written to the parameter model makes
 * the open editor lay itself out again, and a size given to the editor from outside becomes a
 * scale that is written back to the model. Settings written before open() test how the editor is
 * built, those written after it how it updates. Timer callbacks are called by hand where ticks are
 * counted; what needs the message loop is waited for by pumping messages.
 */
#include "core/ParameterIndices.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginInstance.h"
#include "support/ImageProbe.h"
#include "support/MessagePump.h"
#include "support/PinkFilter.h"
#include "support/RecordingListener.h"
#include "support/SyntheticMouse.h"
#include <gtest/gtest.h>
#include <set>

using namespace juce;
using namespace qvtolm;

namespace
{
// Members are destroyed in reverse order, so the editor goes before the instance it belongs to,
// and model, a reference into the instance, is bound once that exists. A listener local to a test
// dies before these members do, which is why the tests that add one to the model remove it
// themselves.
struct EditorTest : testing::Test
{
    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    std::unique_ptr<PluginEditor> editor;

    void open()
    {
        // The new editor is built before reset() destroys the old one, so on a second call both
        // exist for a moment; a test that needs the old one gone first resets it itself. A failed
        // cast leaves null, and the ASSERT below then ends only open(), not the test that called
        // it.
        editor.reset (dynamic_cast<PluginEditor*> (instance.createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    // An open editor reacts before this returns, so tests read sizes right after it. The
    // exceptions are closing the snapshot panel, which slides away first, and switching the
    // analyser off, which waits for timer ticks.
    void set (int index, const var& value) { model.setNonAutomatableValue (nullptr, index, value); }

    Point<int> size() const { return {editor->getWidth(), editor->getHeight()}; }
};

// Inputs that give each layout index: analyser shown, snapshot panel open, height choice.
struct LayoutInputs
{
    bool analyser, panel;
    int choice;
};
// The position in the array is the layout index, and the tables and loops below look rows up by
// it, so the order must stay.
const LayoutInputs layoutInputs[8] = {{false, false, 0}, {false, true, 0}, {true, false, 0}, {true, false, 1}, {true, false, 2}, {true, true, 0}, {true, true, 1}, {true, true, 2}};

// What the constrainer should hold, one row per layout index. The heights are the window heights
// at 50 and 200 %, halves going to the even number: 254.5 becomes 254 and 209.5 becomes 210. The
// smallest scale is the larger of the width's and the height's ratio, taken with the base height
// cut to a whole number: 517.5 gives 259 / 517 = 0.500967, while for 509 the height's 254 / 509 =
// 0.499 loses to the width's 591 / 1182 = 0.5.
struct ConstrainerRow
{
    float baseHeight;
    int minHeight, maxHeight, truncatedHeight;
    float minScale, maxScale;
};
const ConstrainerRow constrainerRows[8] = {
    {222, 111, 444, 222, 0.500000f, 2.0f},
    {312, 156, 624, 312, 0.500000f, 2.0f},
    {419, 210, 838, 419, 0.501193f, 2.0f},
    {517.5, 259, 1035, 517, 0.500967f, 2.0f},
    {616, 308, 1232, 616, 0.500000f, 2.0f},
    {509, 254, 1018, 509, 0.500000f, 2.0f},
    {607.5, 304, 1215, 607, 0.500824f, 2.0f},
    {706, 353, 1412, 706, 0.500000f, 2.0f},
};

// Layout index, scale, window width and height, analyser top and height, corner size.
struct SizeRow
{
    int index;
    float scale;
    // The analyser's height is the difference of two rounded edges. At scale 1.5 its 197 base rows
    // become 295 in layout 2, from 333 to 628, and 296 in layout 5, from 468 to 764. The corner is
    // 18 x scale, rounded: 13.5 gives 14.
    int width, height, analyserY, analyserHeight, corner;
};
const SizeRow sizeRows[] = {
    {0, 0.5f, 591, 111, 111, 99, 9}, // hidden; it would end where its layout's window ends, 210
    {0, 0.75f, 886, 166, 166, 148, 14},
    {0, 1.0f, 1182, 222, 222, 197, 18},
    {0, 1.5f, 1773, 333, 333, 295, 27},
    {0, 2.0f, 2364, 444, 444, 394, 36},
    {1, 0.5f, 591, 156, 156, 98, 9},
    {1, 0.75f, 886, 234, 234, 148, 14},
    {1, 1.0f, 1182, 312, 312, 197, 18},
    {1, 1.5f, 1773, 468, 468, 296, 27},
    {1, 2.0f, 2364, 624, 624, 394, 36},
    {2, 0.5f, 591, 210, 111, 99, 9}, // 209.5 goes to the even 210, and the analyser ends there
    {2, 0.75f, 886, 314, 166, 148, 14},
    {2, 1.0f, 1182, 419, 222, 197, 18},
    {2, 1.5f, 1773, 628, 333, 295, 27}, // not 296, which would end past the window
    {2, 2.0f, 2364, 838, 444, 394, 36},
    {3, 0.5f, 591, 259, 111, 148, 9},
    {3, 0.75f, 886, 388, 166, 222, 14}, // 886.5 goes to the even 886
    {3, 1.0f, 1182, 518, 222, 296, 18},
    {3, 1.5f, 1773, 776, 333, 443, 27},
    {3, 2.0f, 2364, 1035, 444, 591, 36},
    {4, 0.5f, 591, 308, 111, 197, 9},
    {4, 0.75f, 886, 462, 166, 296, 14},
    {4, 1.0f, 1182, 616, 222, 394, 18},
    {4, 1.5f, 1773, 924, 333, 591, 27},
    {4, 2.0f, 2364, 1232, 444, 788, 36},
    {5, 0.5f, 591, 254, 156, 98, 9}, // 254.5 goes to the even 254
    {5, 0.75f, 886, 382, 234, 148, 14},
    {5, 1.0f, 1182, 509, 312, 197, 18},
    {5, 1.5f, 1773, 764, 468, 296, 27},
    {5, 2.0f, 2364, 1018, 624, 394, 36},
    {6, 0.5f, 591, 304, 156, 148, 9},
    {6, 0.75f, 886, 456, 234, 222, 14},
    {6, 1.0f, 1182, 608, 312, 296, 18},
    {6, 1.5f, 1773, 911, 468, 443, 27},
    {6, 2.0f, 2364, 1215, 624, 591, 36},
    {7, 0.5f, 591, 353, 156, 197, 9},
    {7, 0.75f, 886, 530, 234, 296, 14},
    {7, 1.0f, 1182, 706, 312, 394, 18},
    {7, 1.5f, 1773, 1059, 468, 591, 27},
    {7, 2.0f, 2364, 1412, 624, 788, 36},
};
} // namespace

TEST_F (EditorTest, EveryLayoutAndScaleSizesWindowConstrainerAndChildren)
{
    for (auto& row : sizeRows)
    {
        SCOPED_TRACE (String ("layout ") + String (row.index) + " scale " + String (row.scale));
        const auto& in = layoutInputs[row.index];
        const auto& c = constrainerRows[row.index];

        // The old editor goes first, so the four settings below are written with none listening,
        // and the checks see only what a new editor makes of stored values.
        editor.reset();
        set (NonAutomatableParam::scaleFactor, (double) row.scale);
        set (NonAutomatableParam::snapshotVisible, in.panel);
        set (NonAutomatableParam::analyserOnOff, in.analyser);
        set (NonAutomatableParam::analyserHeight, in.choice);
        open();

        EXPECT_EQ (editor->getLayoutIndex(), row.index);
        EXPECT_EQ (editor->getBaseHeight(), c.baseHeight);
        EXPECT_EQ (size(), Point<int> (row.width, row.height));

        auto& k = editor->getBoundsConstrainer();
        EXPECT_EQ (k.getFixedAspectRatio(), 0.0); // any size offered is kept; the scale fits inside it
        EXPECT_EQ (k.getMinimumWidth(), 591);
        EXPECT_EQ (k.getMaximumWidth(), 2364);
        EXPECT_EQ (k.getMinimumHeight(), c.minHeight);
        EXPECT_EQ (k.getMaximumHeight(), c.maxHeight);
        EXPECT_EQ (k.baseWidth, 1182);
        EXPECT_EQ (k.baseHeight, c.truncatedHeight);
        EXPECT_NEAR (k.minimumScale, c.minScale, 1.0e-6);
        EXPECT_NEAR (k.maximumScale, c.maxScale, 1.0e-6);

        // The design space is 2364 wide, twice the base width, and stays the same at each scale;
        // only the transform changes. An open panel pushes the main view down by its own 180 rows,
        // from 50 to 230.
        EXPECT_EQ (editor->getMenuBar().getBounds(), Rectangle<int> (0, 0, 2364, 50));
        EXPECT_EQ (editor->getSnapshotPanel().getBounds(), Rectangle<int> (0, 50, 2364, 180));
        EXPECT_EQ (editor->getMainView().getBounds(), Rectangle<int> (0, in.panel ? 230 : 50, 2364, 394));
        EXPECT_EQ (editor->getSnapshotPanel().isVisible(), in.panel);
        EXPECT_EQ (editor->getAnalyserPlace().isVisible(), in.analyser);

        // The children in the design space lie on rounded edges: each spans the window's width
        // exactly, the menu bar's top and the main view's bottom rows are whole pixels.
        const auto& geometry = editor->getGeometry();
        EXPECT_EQ (editor->getMenuBar().getBoundsInParent(), geometry.menuBar);
        EXPECT_EQ (editor->getSnapshotPanel().getBoundsInParent(), geometry.snapshotPanel);
        EXPECT_EQ (editor->getMainView().getBoundsInParent(), geometry.mainView);
        EXPECT_EQ (geometry.menuBar.getWidth(), row.width);
        EXPECT_EQ (geometry.mainView.getBottom(), in.analyser ? row.analyserY : row.height);
        if (row.scale == 1.0f || row.scale == 2.0f) // edges that need no rounding: a plain scale
        {
            // At other scales the two axes may be stretched slightly apart to meet whole pixels:
            // at 0.75 the width's factor is 886 / 2364 = 0.37479 rather than 0.375.
            for (auto* child : {static_cast<Component*> (&editor->getMenuBar()), static_cast<Component*> (&editor->getSnapshotPanel()), static_cast<Component*> (&editor->getMainView())})
                EXPECT_EQ (child->getTransform(), AffineTransform::scale (0.5f * row.scale));
        }

        const auto& analyser = editor->getAnalyserGeometry();
        // Unlike the children above, the analyser is placed in window pixels, and a check further
        // down wants one column for each. Its place is fixed even while it is hidden: it then ends
        // where the window with the lowest analyser would, at 254 for layout 1 at half size.
        EXPECT_EQ (editor->getAnalyserPlace().getBounds(), Rectangle<int> (0, row.analyserY, row.width, row.analyserHeight));
        EXPECT_EQ (analyser.edgeFadeDepth, (int) (80.0f * row.scale));
        EXPECT_FLOAT_EQ (analyser.inStrokeWidth, 0.6f * row.scale);
        EXPECT_FLOAT_EQ (analyser.outStrokeWidth, 1.5f * row.scale);
        auto& panel = editor->getAnalyserView();
        EXPECT_EQ (panel.getDisplayMode(), 2);
        EXPECT_EQ (panel.getEdgeFade().depth, analyser.edgeFadeDepth);
        EXPECT_EQ (panel.getEdgeFade().areaWidth, row.width);
        EXPECT_EQ (panel.getEdgeFade().areaHeight, row.analyserHeight);
        EXPECT_FLOAT_EQ (panel.getAnalyser().getStrokeWidth (instance.getTapIn()), 0.6f * row.scale);
        EXPECT_FLOAT_EQ (panel.getAnalyser().getStrokeWidth (instance.getTapOut()), 1.5f * row.scale);
        EXPECT_EQ (panel.getAnalyser().getNumColumns(), row.width);
        EXPECT_EQ (editor->getResizeCornerPlace().getBounds(), Rectangle<int> (row.width - row.corner, row.height - row.corner, row.corner, row.corner));
    }
}

TEST_F (EditorTest, LaysOutAgainWhenItsInputsChange)
{
    open();
    EXPECT_EQ (size(), Point<int> (1182, 222));

    set (NonAutomatableParam::snapshotVisible, true);
    EXPECT_EQ (size(), Point<int> (1182, 312));
    EXPECT_EQ (editor->getMainView().getY(), 230);

    set (NonAutomatableParam::analyserOnOff, true);
    EXPECT_EQ (size(), Point<int> (1182, 509));
    set (NonAutomatableParam::analyserHeight, 1);
    set (NonAutomatableParam::scaleFactor, 1.5);
    EXPECT_EQ (editor->getBaseHeight(), 607.5f);
    EXPECT_EQ (size(), Point<int> (1773, 911));
    EXPECT_EQ (editor->getBoundsConstrainer().baseHeight, 607);

    // A restored height choice of 5 is the largest one.
    set (NonAutomatableParam::analyserHeight, 5);
    EXPECT_EQ (editor->getLayoutIndex(), 7);

    // Closing slides the panel away first; the editor shrinks once it has gone.
    set (NonAutomatableParam::snapshotVisible, false);
    // The main view reaching 50 marks the end of the slide. The animation needs the message loop,
    // so the size may be read only after the pump: layout 4 is left, 1.5 x 616 = 924 rows.
    EXPECT_TRUE (qvtest::pumpUntil ([this]
                                    { return editor->getMainView().getY() == 50; }));
    EXPECT_EQ (size(), Point<int> (1773, 924));

    // Scale changes move nothing in the design space; the main view keeps its background.
    const auto background = editor->getMainView().getBackgroundImage();
    set (NonAutomatableParam::scaleFactor, 0.75);
    EXPECT_EQ (editor->getMainView().getBounds(), Rectangle<int> (0, 50, 2364, 394));
    // Image equality in JUCE means sharing the same pixel data, so a background drawn afresh would
    // fail here even if it looked the same.
    EXPECT_EQ (editor->getMainView().getBackgroundImage(), background);
    EXPECT_EQ (editor->getAnalyserGeometry().edgeFadeDepth, 60);
}

TEST_F (EditorTest, OutOfRangeScaleIsClampedAndNonFiniteIsOne)
{
    // The first value is stored before the editor exists, the next two arrive while it is open, so
    // both ways in are covered. NaN follows a scale of 2, which shows that it resets to 1 rather
    // than leaving the last good scale.
    set (NonAutomatableParam::scaleFactor, 7.5);
    open();
    EXPECT_EQ (editor->getScale(), 2.0f);
    EXPECT_EQ (size(), Point<int> (2364, 444));

    set (NonAutomatableParam::scaleFactor, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (size(), Point<int> (1182, 222));
    set (NonAutomatableParam::scaleFactor, 0.0);
    EXPECT_EQ (size(), Point<int> (591, 111));
}

TEST_F (EditorTest, AnalyserHidesOnTheFourthTickAfterItStopsRefreshing)
{
    set (NonAutomatableParam::analyserOnOff, true);
    open();
    EXPECT_EQ (size(), Point<int> (1182, 419));

    // Switching off only starts the timer. The analyser keeps its place until the fourth counted
    // tick, which hides it, shrinks the window and stops the timer. No messages are pumped, so the
    // ticks made by hand are the only ones.
    set (NonAutomatableParam::analyserOnOff, false);
    EXPECT_TRUE (editor->isTimerRunning());
    for (int tick = 0; tick < 3; ++tick)
        editor->timerCallback();
    EXPECT_EQ (size(), Point<int> (1182, 419));
    editor->timerCallback();
    EXPECT_EQ (size(), Point<int> (1182, 222));
    EXPECT_FALSE (editor->isAnalyserShown());
    EXPECT_FALSE (editor->isTimerRunning());
}

TEST_F (EditorTest, SwitchingTheAnalyserBackOnShowsItAtOnceAndKeepsTheCount)
{
    set (NonAutomatableParam::analyserOnOff, true);
    open();
    bool refreshing = false;
    // The query tells the editor whether the analyser still refreshes, and a tick is not counted
    // while it says so. The lambda reads the local flag by reference, so the test can change the
    // answer between ticks.
    editor->setAnalyserRunningQuery ([&refreshing]
                                     { return refreshing; });

    set (NonAutomatableParam::analyserOnOff, false);
    editor->timerCallback();
    editor->timerCallback(); // two counted

    // Switching on again neither clears the two counted ticks nor stops the timer. After the next
    // switch off, the tick during the refresh is skipped, the following one is the third and the
    // one after it the fourth.
    set (NonAutomatableParam::analyserOnOff, true);
    refreshing = true;
    for (int tick = 0; tick < 10; ++tick)
        editor->timerCallback(); // nothing counted while the analyser refreshes
    EXPECT_TRUE (editor->isAnalyserShown());
    EXPECT_TRUE (editor->isTimerRunning());

    set (NonAutomatableParam::analyserOnOff, false);
    editor->timerCallback(); // refresh still running: not counted
    refreshing = false;
    editor->timerCallback();
    EXPECT_TRUE (editor->isAnalyserShown());
    editor->timerCallback(); // the fourth counted tick
    EXPECT_FALSE (editor->isAnalyserShown());
    EXPECT_EQ (size(), Point<int> (1182, 222));
}

TEST_F (EditorTest, PanelGetsItsColoursAndFollowsTheAnalyserSwitch)
{
    open();
    auto& panel = editor->getAnalyserView();
    auto& analyser = panel.getAnalyser();
    const auto in = instance.getTapIn(), out = instance.getTapOut();
    EXPECT_EQ (panel.getBackgroundColour(), Colour (0xff0f0a0f));
    EXPECT_EQ (panel.getGrid().gridColour, Colour (0xff7f7f7f));
    EXPECT_EQ (analyser.getLineColour (in), Colour (0xc8787878));
    EXPECT_EQ (analyser.getFillColour (in), Colour (0x645a505a));
    EXPECT_EQ (analyser.getLineColour (out), Colour (0xffc8c8c8));
    EXPECT_EQ (analyser.getFillColour (out), Colour (0x64786e78));
    EXPECT_EQ (analyser.getTapMode (in), 2);
    EXPECT_TRUE (panel.getEdgeFade().bottom && !panel.getEdgeFade().top && !panel.getEdgeFade().left && !panel.getEdgeFade().right);
    EXPECT_EQ (editor->getControlParameterIndex (panel), -1);

    // Off: neither the analyser's timer nor a worker runs.
    EXPECT_FALSE (analyser.isTimerRunning());
    EXPECT_FALSE (instance.getAnalysisEngine().getCurrentProcessor()->isThreadRunning());

    // While the analyser is on, the countdown counts nothing.
    set (NonAutomatableParam::analyserOnOff, true);
    set (NonAutomatableParam::analyserOnOff, false);
    set (NonAutomatableParam::analyserOnOff, true);
    EXPECT_TRUE (instance.getAnalysisEngine().getCurrentProcessor()->isThreadRunning());
    analyser.timerCallback(); // not on screen: its timer stops, but it is still on
    // Off and on again has left a countdown begun, and eight ticks are twice what hides the
    // analyser, so it would be gone if they counted. Four more after the last switch off do hide
    // it.
    for (int tick = 0; tick < 8; ++tick)
        editor->timerCallback();
    EXPECT_TRUE (editor->isAnalyserShown());

    set (NonAutomatableParam::analyserOnOff, false);
    for (int tick = 0; tick < 4; ++tick)
        editor->timerCallback();
    EXPECT_FALSE (editor->isAnalyserShown());
    EXPECT_FALSE (instance.getAnalysisEngine().getCurrentProcessor()->isThreadRunning());
}

TEST_F (EditorTest, SizeImposedByTheHostBecomesTheScale)
{
    open();
    qvtest::RecordingListener scaleEvents;
    model.addNonAutomatableListener (&scaleEvents, NonAutomatableParam::scaleFactor, true);

    // 110 % of 1182 is 1300.2, rounded to 1300, and 111 % would need 1312 columns. The 300 rows
    // are more than the 244 that get drawn, so the width decides.
    editor->setSize (1300, 300);
    EXPECT_NEAR ((double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor), 1.10, 1.0e-6);
    EXPECT_EQ (size(), Point<int> (1300, 300));                                               // the host's size stays
    EXPECT_EQ (editor->getMainView().getBoundsInParent(), Rectangle<int> (0, 28, 1300, 216)); // rows 27.5 .. 244.2, rounded
    // At the corner of what is drawn, not in the background below it.
    EXPECT_EQ (editor->getResizeCornerPlace().getBounds(), Rectangle<int> (1280, 224, 20, 20));
    EXPECT_EQ (editor->getAnalyserPlace().getWidth(), 1300);

    editor->setSize (1305, 300); // still 110 %: nothing written
    EXPECT_EQ (scaleEvents.count (qvtest::RecordingListener::Event::nonAutomatable), 1);

    // setSize() does not pass through the constrainer, so a size below its minimum does reach the
    // editor; the scale then stops at 0.5.
    editor->setSize (200, 40);
    EXPECT_NEAR ((double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor), 0.5, 1.0e-6);

    // The editor's own size changes are not taken for the host's.
    scaleEvents.clear();
    set (NonAutomatableParam::scaleFactor, 1.37);
    EXPECT_EQ (size(), Point<int> (1619, 304));
    set (NonAutomatableParam::snapshotVisible, true);
    // Compared exactly: the editor's scale is a float, and 1.37 written back from it would differ
    // from this double in its later digits. The one event counted below is the test's own write.
    EXPECT_EQ ((double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor), 1.37);
    EXPECT_EQ (scaleEvents.count (qvtest::RecordingListener::Event::nonAutomatable), 1);

    model.removeNonAutomatableListener (&scaleEvents, NonAutomatableParam::scaleFactor);
}

TEST_F (EditorTest, HostSizeNeverLeavesContentOutsideTheEditor)
{
    open();
    set (NonAutomatableParam::analyserOnOff, true); // layout 2

    const auto contentRight = [this]
    {
        auto* bar = &editor->getMenuBar();
        return bar->getBoundsInParent().transformedBy (bar->getTransform()).getRight();
    };

    struct Case
    {
        int w, h;
        double scale;
    };
    const Case cases[] = {{1500, 575, 1.26}, {1500, 450, 1.07}, {999, 900, 0.84}, {591, 210, 0.5}, {2364, 300, 0.71}};
    for (auto& c : cases)
    {
        editor->setSize (c.w, c.h);
        EXPECT_NEAR ((double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor), c.scale, 1.0e-6) << c.w << " x " << c.h;
        EXPECT_EQ (size(), Point<int> (c.w, c.h));
        EXPECT_LE (contentRight(), c.w) << c.w << " x " << c.h;
        EXPECT_LE (editor->getAnalyserPlace().getBottom(), c.h) << c.w << " x " << c.h;
    }

    // A layout change afterwards sizes the editor from the adopted scale: never wider than it was given.
    editor->setSize (1500, 575);
    set (NonAutomatableParam::snapshotVisible, true);
    EXPECT_LE (editor->getWidth(), 1500);
    // The scale stays at 1.26, so the width is 1489, and layout 5 makes it 1.26 x 509 = 641 rows
    // high. The eleven spare columns of the 1500 are given up.
    EXPECT_EQ (size(), Point<int> (1489, 641));
}

TEST_F (EditorTest, MouseOverEditorFollowsEnterAndExitAndClosing)
{
    open();
    qvtest::RecordingListener events;
    model.addNonAutomatableListener (&events, NonAutomatableParam::mouseOverEditor, true);

    const MouseEvent event (Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &editor->getMainView(), &editor->getMainView(), Time(), {}, Time(), 1, false);
    editor->mouseEnter (event);
    editor->mouseEnter (event); // already true: nothing written
    EXPECT_TRUE ((bool) model.getNonAutomatableValue (NonAutomatableParam::mouseOverEditor));
    editor->mouseExit (event);
    editor->mouseEnter (event);
    // Enter, exit and enter again each write once; the repeated enter does not, which makes three.
    EXPECT_EQ (events.count (qvtest::RecordingListener::Event::nonAutomatable), 3);

    // The last event was an enter, so the flag is still true here, and closing the editor has to
    // clear it without an exit event.
    editor.reset();
    EXPECT_FALSE ((bool) model.getNonAutomatableValue (NonAutomatableParam::mouseOverEditor));
    model.removeNonAutomatableListener (&events, NonAutomatableParam::mouseOverEditor);
}

TEST_F (EditorTest, ControlParameterIndexOfChildren)
{
    open();
    Component inside;
    // A child the editor knows nothing of takes the index of the panel it sits in, so the lookup
    // has to go up through the parents. The child is a local that the panel does not own, hence
    // its removal at the end.
    editor->getSnapshotPanel().addChildComponent (inside);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getSnapshotPanel()), 12);
    EXPECT_EQ (editor->getControlParameterIndex (inside), 12);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getAnalyserPlace()), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getMainView()), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getMainView().getEncoder (5)), 9);
    EXPECT_EQ (editor->getControlParameterIndex (*editor->getMainView().getLoHzSwitch().getPart (0)), 3);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getMainView().getMakerLogo()), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getMainView().getHpfPanel().getKnob()), 10);
    EXPECT_EQ (editor->getControlParameterIndex (*editor), -1);
    EXPECT_EQ (editor->getControlParameterIndex (editor->getSnapshotPanel().getContent().getNumber (31)), 12);
    auto& bar = editor->getMenuBar();
    // The bar itself has no parameter, so these four buttons cannot take 12 from their parent;
    // they have to be told apart from the bar's other buttons, which give -1.
    for (auto* snapshotButton : {static_cast<Component*> (&bar.getSnapshotButton()), static_cast<Component*> (&bar.getPreviousButton()), static_cast<Component*> (&bar.getNumberButton()), static_cast<Component*> (&bar.getNextButton())})
        EXPECT_EQ (editor->getControlParameterIndex (*snapshotButton), 12);
    for (auto* other : {static_cast<Component*> (&bar), static_cast<Component*> (&bar.getUndoButton()), static_cast<Component*> (&bar.getCopyButton()), static_cast<Component*> (&bar.getDeviceButton()), static_cast<Component*> (&bar.getSettingsButton())})
        EXPECT_EQ (editor->getControlParameterIndex (*other), -1);
    editor->getSnapshotPanel().removeChildComponent (&inside);
}

TEST (EditorModifiers, AaxHostsGetAltAndCtrlOthersCtrlAndShift)
{
    using W = AudioProcessor::WrapperType;
    struct Case
    {
        W type;
        int reset, fine;
    };
    const Case cases[] = {
        {AudioProcessor::wrapperType_AAX, ModifierKeys::altModifier, ModifierKeys::ctrlModifier},
        {AudioProcessor::wrapperType_VST3, ModifierKeys::ctrlModifier, ModifierKeys::shiftModifier},
        {AudioProcessor::wrapperType_LV2, ModifierKeys::ctrlModifier, ModifierKeys::shiftModifier},
        {AudioProcessor::wrapperType_Standalone, ModifierKeys::ctrlModifier, ModifierKeys::shiftModifier},
        {AudioProcessor::wrapperType_Undefined, ModifierKeys::ctrlModifier, ModifierKeys::shiftModifier},
    };
    for (auto& c : cases)
    {
        const auto m = PluginEditor::dragModifiersFor (c.type);
        EXPECT_EQ (m.reset, c.reset) << (int) c.type;
        EXPECT_EQ (m.fine, c.fine) << (int) c.type;
    }

    // The editor reads the wrapper type from its instance.
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_AAX);
    PluginInstance aaxInstance;
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Undefined);
    std::unique_ptr<AudioProcessorEditor> editor (aaxInstance.createEditor());
    const auto m = dynamic_cast<PluginEditor&> (*editor).getDragModifiers();
    EXPECT_EQ (m.reset, ModifierKeys::altModifier);
    EXPECT_EQ (m.fine, ModifierKeys::ctrlModifier);
    auto& mainView = dynamic_cast<PluginEditor&> (*editor).getMainView();
    for (int i = 0; i < MainView::numEncoders; ++i)
    {
        EXPECT_EQ (mainView.getEncoder (i).resetModifier, ModifierKeys::altModifier);
        EXPECT_EQ (mainView.getEncoder (i).fineModifier, ModifierKeys::ctrlModifier);
    }
    EXPECT_EQ (mainView.getHpfPanel().getKnob().resetModifier, ModifierKeys::altModifier);
    EXPECT_EQ (mainView.getHpfPanel().getKnob().fineModifier, ModifierKeys::ctrlModifier);
}

TEST_F (EditorTest, PendingDeviceSelectorRequestIsPostedToTheNewEditor)
{
    // In JUCE this says that the plugin can make an editor, not that one is open; none is at this
    // point.
    EXPECT_TRUE (instance.hasEditor());

    open();
    EXPECT_EQ (instance.getNumWaitingCommands(), 0); // nothing pending, nothing posted
    editor.reset();

    // With no editor open there is nobody to post the request to, so the instance keeps it as
    // pending.
    instance.handleCommand (std::make_unique<Command> (CommandNames::showDeviceSelector));
    ASSERT_NE (instance.getPendingCommand(), nullptr);

    // The new editor's menu bar takes it and opens the device selector.
    open();
    EXPECT_EQ (instance.getPendingCommand(), nullptr);
    // Opening turns the pending request into one posted command, which waits until messages are
    // pumped. Once the popup is there, neither place may still hold the request.
    EXPECT_EQ (instance.getNumWaitingCommands(), 1);
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return editor->getMenuBar().getDevicePopup() != nullptr; }));
    EXPECT_EQ (instance.getNumWaitingCommands(), 0);
    EXPECT_EQ (instance.getPendingCommand(), nullptr);
}

TEST_F (EditorTest, WritesPicturesOfTheWholeEditor)
{
    // Menu bar, the snapshot strip open on snapshot 5, the analyser on.
    set (NonAutomatableParam::analyserOnOff, true);
    set (NonAutomatableParam::snapshotVisible, true);
    model.setAutomatableValue (nullptr, Param::snapshot, 4.0f);
    for (auto scale : {1.0, 2.0})
    {
        set (NonAutomatableParam::scaleFactor, scale);
        open();
        ASSERT_TRUE (editor->isSnapshotPanelOpen());
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);
        EXPECT_EQ (picture.getWidth(), roundToInt (1182 * scale));
        EXPECT_EQ (picture.getHeight(), roundToInt (509 * scale));
        EXPECT_EQ (picture.getBounds(), editor->getLocalBounds());

        // The whole area is painted, and with the panel's detail rather than one flat colour.
        int opaque = 0;
        std::set<uint32> colours;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto colour = picture.getPixelAt (x, y);
                opaque += colour.getAlpha() == 0xff ? 1 : 0;
                colours.insert (colour.getARGB());
            }
        EXPECT_EQ (opaque, picture.getWidth() * picture.getHeight()) << "scale " << scale;
        EXPECT_GT (colours.size(), 1000u) << "scale " << scale;
        EXPECT_TRUE (qvtest::writeArtifact (picture, "editor-" + String (roundToInt (scale * 100)) + ".png"));
    }
}

TEST_F (EditorTest, WritesPicturesOfTheEditorShowingPinkNoiseThroughABoostedEqualiserWithTheSnapshotPanelOpen)
{
    // Two channels, 48000 Hz and 512 samples are announced before prepareToPlay() and have to
    // match the blocks fed in below.
    instance.setPlayConfigDetails (2, 2, 48000.0, 512);
    instance.prepareToPlay (48000.0, 512);
    for (auto [index, value] : {std::pair{Param::engage, 1.0f}, {Param::hiBoost, 6.0f}, {Param::loBoost, 5.0f}, {Param::gain, 3.0f}})
        model.setAutomatableValue (nullptr, index, value);
    set (NonAutomatableParam::analyserOnOff, true);
    set (NonAutomatableParam::analyserHeight, 1);
    set (NonAutomatableParam::snapshotVisible, true);

    for (auto scale : {1.0, 2.0})
    {
        set (NonAutomatableParam::scaleFactor, scale);
        open();
        auto& engine = instance.getAnalysisEngine();
        auto& analyser = editor->getAnalyserView().getAnalyser();

        // The test steps the analysis itself, so the worker must not take the audio too.
        engine.stopCurrent();
        // Seeded inside the loop with a fixed number, so both scales are drawn from the same
        // noise.
        Random random (3);
        qvtest::PinkFilter pinkFilter;
        AudioBuffer<float> block (2, 512);
        MidiBuffer midi;
        for (int i = 0; i < 400; ++i)
        {
            // processBlock() leaves its output in the same buffer, so the input is filled in anew
            // for each block.
            for (int s = 0; s < block.getNumSamples(); ++s)
            {
                const auto white = random.nextFloat() * 2.0f - 1.0f;
                const auto pink = pinkFilter.process (white) * 0.1f;
                block.setSample (0, s, pink);
                block.setSample (1, s, pink);
            }
            instance.processBlock (block, midi);
            // Repeated until it reports nothing more to do, so the analysis has caught up before
            // the curves are refreshed. No message loop runs here, hence the refresh by hand.
            while (engine.getCurrentProcessor()->processOverlap())
            {
            }
            analyser.refresh();
        }

        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);
        EXPECT_EQ (picture.getWidth(), roundToInt (1182 * scale));
        EXPECT_TRUE (qvtest::writeArtifact (picture, "editor-analyser-" + String (roundToInt (scale * 100)) + ".png"));

        // Both curves are on the panel: its middle row is not just background and grid.
        const auto panel = editor->getAnalyserView().getBoundsInParent();
        int lit = 0;
        // One row, a third of the panel's height above its bottom, is sampled at each fourth
        // pixel. A width of 1182 gives 296 samples, of which more than 1182 / 16 = 73 must be
        // bright, about a quarter. Grid lines in their grey of 0x7f are brighter than 0.2 as well,
        // so a few hits would prove nothing.
        for (int x = panel.getX(); x < panel.getRight(); x += 4)
            lit += picture.getPixelAt (x, panel.getBottom() - panel.getHeight() / 3).getBrightness() > 0.2f ? 1 : 0;
        EXPECT_GT (lit, panel.getWidth() / 16);
        editor.reset();
    }
}

namespace
{
/** JUCE 7.0.5's Standalone window, as far as sizing goes: its constrainer checks every move and
    resize of the window with the editor's constrainer on the window's bounds less its border,
    and its content then hands the editor its area with setBoundsConstrained. */
struct StandaloneWindowModel
{
    PluginEditor& editor;
    BorderSize<int> border{26, 0, 0, 0}; // its own title bar
    // Needs an open editor that already has its size. Members are initialised in the order they
    // are declared, so the border has to stay above this line.
    Rectangle<int> bounds = border.addedTo (editor.getBounds().withPosition (300, 200));

    // The constrainer sees the area inside the border, and the border is put back afterwards. The
    // flags say which edges are dragged. The position comes from the request, except that a drag
    // of the bottom or right edge alone keeps the window's old top or left.
    void request (Rectangle<int> requested, bool top, bool left, bool bottom, bool right)
    {
        auto checked = border.subtractedFrom (requested);
        editor.getBoundsConstrainer().checkBounds (checked, border.subtractedFrom (bounds), {0, 0, 4000, 3000}, top, left, bottom, right);
        border.addTo (checked);
        checked = checked.withPosition (requested.getPosition());
        if (!top && bottom)
            checked = checked.withY (bounds.getY());
        if (!left && right)
            checked = checked.withX (bounds.getX());

        // Only a changed size is handed on, so a plain move leaves the editor alone, and the scale
        // with it. The window's position is dropped, as the editor lies at the origin of the
        // content.
        if (checked.getWidth() != bounds.getWidth() || checked.getHeight() != bounds.getHeight())
            editor.setBoundsConstrained (border.subtractedFrom (checked).withZeroOrigin());
        bounds = checked;
    }

    void moveBy (int dx, int dy) { request (bounds + Point<int> (dx, dy), false, false, false, false); }
    // The size is the editor's, and the border is added to get the window's: 1500 x 575 asks for a
    // window of 1500 x 601.
    void dragCornerTo (Point<int> size) { request (bounds.withSize (size.x + border.getLeftAndRight(), size.y + border.getTopAndBottom()), false, false, true, true); }
};

// Layout inputs and offered sizes, odd aspect ratios included.
const Point<int> offeredSizes[] = {{1500, 575}, {999, 1000}, {591, 304}, {1182, 400}, {1598, 960}, {1600, 222}, {2000, 300}, {1500, 450}, {1200, 700}, {700, 1500}, {1183, 223}, {3000, 3000}, {592, 112}, {1300, 300}, {2364, 420}};
} // namespace

TEST_F (EditorTest, EveryPathASizeComesByGivesTheLargestScaleThatFitsAndAnEditorNoLargerThanOffered)
{
    // The path names below are looked up by these values, so both lists must keep the same order,
    // with the count last.
    enum Path
    {
        setSizePath,
        setBoundsPath,
        lv2UiPath, // JUCE's LV2 UI hands the host's size to setBoundsConstrained
        standaloneCornerPath,
        numPaths
    };
    const char* const pathNames[] = {"setSize", "setBounds", "setBoundsConstrained", "Standalone corner"};

    for (int layout = 0; layout < EditorLayout::numLayouts; ++layout)
    {
        const auto& in = layoutInputs[layout];
        set (NonAutomatableParam::scaleFactor, 1.0);
        set (NonAutomatableParam::snapshotVisible, in.panel);
        set (NonAutomatableParam::analyserOnOff, in.analyser);
        set (NonAutomatableParam::analyserHeight, in.choice);

        for (int path = 0; path < numPaths; ++path)
            for (auto offered : offeredSizes)
            {
                SCOPED_TRACE (String ("layout ") + String (layout) + ", " + pathNames[path] + " " + offered.toString());
                // The size offered before has written its own scale to the model, so each try
                // starts again from 1.
                set (NonAutomatableParam::scaleFactor, 1.0);
                open();
                ASSERT_EQ (editor->getLayoutIndex(), layout);
                StandaloneWindowModel window{*editor};

                switch (path)
                {
                    case setSizePath:
                        editor->setSize (offered.x, offered.y);
                        break;
                    case setBoundsPath:
                        editor->setBounds (0, 0, offered.x, offered.y);
                        break;
                    case lv2UiPath:
                        editor->setBoundsConstrained ({offered.x, offered.y});
                        break;
                    case standaloneCornerPath:
                        window.dragCornerTo (offered);
                        break;
                    default:
                        break;
                }

                // Held to the size limits, which are the windows at 50 and 200 %, and otherwise
                // as offered.
                auto& limits = editor->getBoundsConstrainer();
                const auto direct = path == setSizePath || path == setBoundsPath;
                // setSize() and setBounds() bypass the constrainer, the other two paths go through
                // it. In layout 7 an offer of 1600 x 222 stays as it is on the first two and
                // becomes 1600 x 353 on the others.
                const auto held = direct ? offered : Point<int> (jlimit (limits.getMinimumWidth(), limits.getMaximumWidth(), offered.x), jlimit (limits.getMinimumHeight(), limits.getMaximumHeight(), offered.y));
                ASSERT_EQ (size(), held);

                const auto h = editor->getBaseHeight();
                const auto scale = editor->getScale();
                EXPECT_FLOAT_EQ (scale, EditorLayout::scaleForWindowSize (held, h));
                EXPECT_FLOAT_EQ ((float) (double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor), scale);
                const auto content = EditorLayout::windowSize (scale, h);
                const auto fits = content.x <= held.x && content.y <= held.y;
                // Content may run over the editor only at the smallest scale: 1600 x 222 in layout
                // 7 is too low even at 50 %, which needs 353 rows.
                EXPECT_TRUE (fits || scale == 0.5f);

                // Nothing of it ends past the editor, the parts span one width, and nothing hidden shows.
                const auto local = editor->getLocalBounds();
                for (auto* child : editor->getChildren())
                {
                    if (!child->isVisible())
                        continue;
                    EXPECT_TRUE (local.contains (child->getBoundsInParent()) || !fits) << child->getBoundsInParent().toString();
                    if (child != &editor->getResizeCornerPlace())
                    {
                        EXPECT_EQ (child->getBoundsInParent().getWidth(), editor->getGeometry().content.getWidth());
                    }
                }
                EXPECT_EQ (editor->getAnalyserPlace().isVisible(), in.analyser);
                EXPECT_EQ (editor->getResizeCornerPlace().getBounds().getBottomRight(), editor->getGeometry().content.getBottomRight());
            }
    }
}

TEST_F (EditorTest, StandaloneWindowMovesAndItsOwnSizeLessAPixelKeepTheScale)
{
    qvtest::RecordingListener scaleEvents;
    model.addNonAutomatableListener (&scaleEvents, NonAutomatableParam::scaleFactor, true);

    for (auto scale : {0.75, 1.1, 1.26, 1.5})
        for (int layout = 0; layout < EditorLayout::numLayouts; ++layout)
        {
            const auto& in = layoutInputs[layout];
            SCOPED_TRACE (String ("scale ") + String (scale) + ", layout " + String (layout));
            set (NonAutomatableParam::scaleFactor, scale);
            set (NonAutomatableParam::snapshotVisible, in.panel);
            set (NonAutomatableParam::analyserOnOff, in.analyser);
            set (NonAutomatableParam::analyserHeight, in.choice);
            open();
            const auto own = size();
            // Drops the writes made while setting up, so the count at the end covers only the
            // moves and the lost pixels.
            scaleEvents.clear();

            // Dragged by its title bar: the size stays and nothing is written.
            StandaloneWindowModel window{*editor};
            for (auto step : {Point<int> (3, 1), Point<int> (-40, 17), Point<int> (250, -90)})
                window.moveBy (step.x, step.y);
            EXPECT_EQ (size(), own);

            // Its own size less a pixel, on either side or both, by whatever path.
            for (auto less : {Point<int> (1, 0), Point<int> (0, 1), Point<int> (1, 1)})
            {
                editor->setBoundsConstrained ({own.x - less.x, own.y - less.y});
                EXPECT_EQ (size(), own - less);
                // Back to full size, because the window model was not told of the direct change
                // and still holds the editor's own size.
                editor->setSize (own.x, own.y);
                window.dragCornerTo (own - less);
                EXPECT_EQ (size(), own - less);
                EXPECT_TRUE (editor->getLocalBounds().contains (editor->getAnalyserPlace().getBoundsInParent()) || !in.analyser);
                editor->setSize (own.x, own.y);
            }
            // By the fitting rule 1299 columns would give 109 %, since 110 % needs 1300. A size
            // one pixel short of the editor's own is taken for its own instead, and the scale
            // stays.
            EXPECT_EQ (editor->getScale(), (float) scale);
            EXPECT_EQ (scaleEvents.count (qvtest::RecordingListener::Event::nonAutomatable), 0);
        }

    model.removeNonAutomatableListener (&scaleEvents, NonAutomatableParam::scaleFactor);
}

TEST_F (EditorTest, KnowsTheSizesItAskedForAndTakesAnyOtherAtOnce)
{
    set (NonAutomatableParam::scaleFactor, 1.5);
    open();
    // Each setting makes the editor ask for a new size: from 333 rows to 468 with the panel and
    // then 764 with the analyser. It remembers what it asked for, the latest last.
    set (NonAutomatableParam::snapshotVisible, true);
    set (NonAutomatableParam::analyserOnOff, true);
    EXPECT_EQ (size(), Point<int> (1773, 764));
    EXPECT_EQ (editor->getAskedSizes().getLast(), Point<int> (1773, 764));

    // Earlier sizes of its own, answered late: no scale is taken from them, and the editor puts
    // its size back.
    for (auto late : {Point<int> (1773, 333), Point<int> (1773, 468)})
    {
        editor->setSize (late.x, late.y);
        EXPECT_EQ (editor->getScale(), 1.5f);
        // The right size may come back only once messages are handled, so it is waited for rather
        // than read straight after setSize().
        EXPECT_TRUE (qvtest::pumpUntil ([this]
                                        { return size() == Point<int> (1773, 764); }));
    }
    EXPECT_EQ ((double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor), 1.5);

    // The analyser's height changes, and at once the user drags the window to another size: it
    // is taken, and nothing puts the old one back.
    set (NonAutomatableParam::analyserHeight, 1);
    EXPECT_EQ (size(), Point<int> (1773, 911));
    editor->setSize (1902, 564);
    // The height decides: in layout 6, 92 % takes 559 rows and 93 % would take 565.
    const auto taken = EditorLayout::scaleForWindowSize ({1902, 564}, 607.5f);
    EXPECT_FLOAT_EQ (editor->getScale(), taken);
    // A size it never asked for ends the wait for late answers: the list is emptied, so older
    // sizes of its own are no longer recognised.
    EXPECT_TRUE (editor->getAskedSizes().isEmpty());
    qvtest::pumpMessages (700);
    EXPECT_EQ (size(), Point<int> (1902, 564));
    EXPECT_FLOAT_EQ (editor->getScale(), taken);

    // Then even a size it once had is the user's.
    editor->setSize (1773, 911);
    EXPECT_FLOAT_EQ (editor->getScale(), 1.5f);
    // This size was asked for earlier, but it is no longer on the list and counts as the user's.
    // It gives 125 %, as 126 % of 607.5 would need 765 rows.
    editor->setSize (1773, 764);
    qvtest::pumpMessages (100);
    EXPECT_EQ (size(), Point<int> (1773, 764));
    EXPECT_FLOAT_EQ (editor->getScale(), EditorLayout::scaleForWindowSize ({1773, 764}, 607.5f));
}

TEST_F (EditorTest, WhatLiesBeyondTheScalesWindowIsBackground)
{
    open();
    for (auto analyser : {false, true})
    {
        SCOPED_TRACE (analyser ? "analyser on" : "analyser off");
        set (NonAutomatableParam::analyserOnOff, analyser);
        for (int tick = 0; tick < 4; ++tick)
            editor->timerCallback();
        // This is 126 % in both cases, 1489 columns wide. Drawn are 280 rows without the analyser
        // and 528 with it, so background is left on the right and below.
        editor->setSize (1500, 900);
        const auto content = editor->getGeometry().content;
        EXPECT_EQ (content, Rectangle<int> (EditorLayout::windowSize (editor->getScale(), editor->getBaseHeight()).x, EditorLayout::windowSize (editor->getScale(), editor->getBaseHeight()).y));
        ASSERT_LT (content.getBottom(), 900);

        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);
        // Counts pixels outside the content that are not opaque black. Looking at each third pixel
        // both ways still meets the strip on the right, which is 11 columns wide.
        int other = 0;
        for (int y = 0; y < picture.getHeight(); y += 3)
            for (int x = 0; x < picture.getWidth(); x += 3)
                if (!content.contains (x, y))
                    other += picture.getPixelAt (x, y) != Colour (0xff000000) ? 1 : 0;
        EXPECT_EQ (other, 0);
    }
}

TEST_F (EditorTest, TheResizeCornerDragsTheCornerOfWhatIsDrawn)
{
    open();
    editor->setSize (1500, 900); // 126 %: 1489 x 280 drawn, the rest background
    ASSERT_FLOAT_EQ (editor->getScale(), 1.26f);
    auto& corner = editor->getResizeCorner();
    EXPECT_EQ (corner.getBounds().getBottomRight(), Point<int> (1489, 280));

    // Dragged 118 pixels right: 1607 wide, 136 %, not 137 % as from the editor's 1500.
    qvtest::SyntheticMouse mouse (corner);
    mouse.press (5.0f, 5.0f);
    // 1607 / 1182 = 1.3596 gives 136 %, where starting from 1500 would give 1618 / 1182 = 1.3689,
    // so 137 %. The corner takes the nearest percent, unlike a host's size, which must fit: 136 %
    // is 1608 columns wide, one more than was dragged to.
    corner.mouseDrag (mouse.event ({123.0f, 5.0f}, qvtest::SyntheticMouse::buttons (0), true));
    mouse.release();
    EXPECT_NEAR ((double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor), 1.36, 1.0e-6);
    // After a drag by the corner no background is left over: the editor takes the scale's own
    // window, 1608 x 302.
    EXPECT_EQ (size(), EditorLayout::windowSize (1.36f, 222.0f));
}
