/*
 * Drives a ResizeCorner with synthetic mouse events and checks what each gesture leaves in the
 * model's scaleFactor. In the fixture the editor is a plain Component, so a drag changes the value
 * while the editor's bounds stay put; the last test uses a real PluginEditor and follows the value
 * back to the editor's size. A gesture runs as press, drag and release, and drag offsets count
 * from the press position. A RecordingListener counts the writes to scaleFactor and is cleared
 * where earlier writes would spoil the count.
 */
#include "core/ParameterIndices.h"
#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "editor/ResizeCorner.h"
#include "plugin/PluginInstance.h"
#include "support/ImageProbe.h"
#include "support/RecordingListener.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;
using qvtest::RecordingListener;

namespace
{
constexpr int ctrl = ModifierKeys::ctrlModifier;

// Member order matters here. Members are destroyed in reverse, so the corner goes before the
// constrainer, editor and model it was given, and the plugin instance that supplies the model goes
// last.
struct ResizeCornerTest : testing::Test
{
    ResizeCornerTest()
    {
        host.setSize (4000, 3000);
        host.addAndMakeVisible (*editor);
        editor->setBounds (10, 20, 1182, 222);
        EditorLayout::configureConstrainer (constrainer, 222.0f);
        // Places the corner at the bottom right of the 1182 x 222 editor: 1182 - 18 = 1164 and 222
        // - 18 = 204.
        corner->setBounds (1164, 204, 18, 18);
        corner->onCloseSettingsWindows = [this]
        { ++closeCalls; };
        model.addNonAutomatableListener (&recorder, NonAutomatableParam::scaleFactor, true);
    }

    // The recorder is destroyed before the instance, so it has to be unregistered here, while both
    // still exist.
    ~ResizeCornerTest() override { model.removeNonAutomatableListener (&recorder, NonAutomatableParam::scaleFactor); }

    void press (int keys = 0)
    {
        mouse.downPosition = {9.0f, 9.0f};
        corner->mouseDown (mouse.event (mouse.downPosition, qvtest::SyntheticMouse::buttons (keys), false));
    }

    // dx and dy are totals from the press, not increments on the last drag. press() must have run
    // first, because it stores the down position that they are added to.
    void drag (float dx, float dy, int keys = 0)
    {
        corner->mouseDrag (mouse.event (mouse.downPosition + Point<float> (dx, dy), qvtest::SyntheticMouse::buttons (keys), true));
    }

    void release() { corner->mouseUp (mouse.event (mouse.downPosition, {}, true)); }

    double scale() const { return (double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor); }
    void setScale (double s) { model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, s); }
    int writes() const { return recorder.count (RecordingListener::Event::nonAutomatable, NonAutomatableParam::scaleFactor); }

    // The image starts out cleared, so a pixel the corner does not paint keeps alpha 0.
    Image render() const
    {
        Image image (Image::ARGB, corner->getWidth(), corner->getHeight(), true);
        Graphics g (image);
        corner->paintEntireComponent (g, true);
        return image;
    }

    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    RecordingListener recorder;
    Component host;
    // Held by pointer so that a test can delete the editor while the corner is still alive.
    std::unique_ptr<Component> editor = std::make_unique<Component>();
    EditorBoundsConstrainer constrainer;
    std::unique_ptr<ResizeCorner> corner = std::make_unique<ResizeCorner> (*editor, constrainer, model);
    qvtest::SyntheticMouse mouse{*corner};
    int closeCalls = 0;
};
} // namespace

TEST_F (ResizeCornerTest, DraggedWidthBecomesScaleInWholePercentWithinTheConstrainer)
{
    // The expected scale is the dragged width over 1182, rounded to whole percent: 1187 / 1182 =
    // 100.42 % gives 1.0, and 1188 / 1182 = 100.51 % gives 1.01. The constrainer's limits win over
    // the rounding, so the last row expects 304 / 607 = 0.5008, which is not a whole percent.
    struct Case
    {
        float baseHeight, dx, dy;
        float expected;
    } cases[] = {
        {222.0f, 118.0f, 0.0f, 1.1f},              // 1300 / 1182 = 109.98 %
        {222.0f, 5.0f, 0.0f, 1.0f},                // 100.4 %
        {222.0f, 6.0f, 0.0f, 1.01f},               // 100.5 % rounds up
        {222.0f, -591.0f, 0.0f, 0.5f},             // exactly the minimum
        {222.0f, 118.0f, 900.0f, 1.1f},            // the drag's height is ignored
        {222.0f, 118.0f, -222.0f, 1.1f},           // also when it would make the height 0
        {222.0f, 5000.0f, 0.0f, 2.0f},             // beyond the maximum
        {222.0f, -5000.0f, 0.0f, 0.5f},            // width 0
        {607.5f, -5000.0f, 0.0f, 304.0f / 607.0f}, // this layout's minimum is above 0.5
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "base height " << c.baseHeight << ", drag by " << c.dx << ", " << c.dy);
        EditorLayout::configureConstrainer (constrainer, c.baseHeight);
        // Starting from 1.5 shows that the old scale does not enter the result: a width of 1300
        // must give 1.1, not 1.5 times that. It also differs from every expected value, so each
        // row needs a real change.
        setScale (1.5);
        recorder.clear();

        press();
        drag (c.dx, c.dy);
        release();

        ASSERT_EQ (writes(), 1);
        EXPECT_TRUE (recorder.events.back().var.isDouble());
        EXPECT_FLOAT_EQ ((float) scale(), c.expected);
        EXPECT_EQ (editor->getBounds(), Rectangle<int> (10, 20, 1182, 222)) << "the editor follows the value, not the corner";
    }
}

TEST_F (ResizeCornerTest, EachDragStepIsMeasuredFromThePressNotFromTheLastStep)
{
    press();
    drag (118.0f, 0.0f);
    EXPECT_FLOAT_EQ ((float) scale(), 1.1f);

    // The editor grew meanwhile; the next step still counts from the bounds at the press.
    editor->setSize (1300, 244);
    // 1182 + 236 = 1418, and 1418 / 1182 rounds to 1.2. Measured from the new width of 1300 it
    // would be 1536 / 1182, or 1.3.
    drag (236.0f, 0.0f);
    EXPECT_FLOAT_EQ ((float) scale(), 1.2f);
    // Back at the press position the width is 1182 again, so the scale returns to 1.0 although the
    // editor is now 1300 wide.
    drag (0.0f, 0.0f);
    EXPECT_FLOAT_EQ ((float) scale(), 1.0f);
    release();
}

TEST_F (ResizeCornerTest, CtrlResetsToOneAndTheRestOfThatGestureIsIgnored)
{
    // Ctrl at the press.
    setScale (1.5);
    press (ctrl);
    EXPECT_EQ (scale(), 1.0);
    EXPECT_TRUE (corner->isIgnoringDrag());
    // Drops the write made by the reset itself. If the next drags were not ignored, they would
    // write 1682 / 1182, or 1.42.
    recorder.clear();
    drag (500.0f, 0.0f);
    drag (500.0f, 0.0f, ctrl);
    EXPECT_EQ (writes(), 0);
    release();
    EXPECT_FALSE (corner->isIgnoringDrag());

    // Ctrl pressed during a drag.
    press();
    drag (236.0f, 0.0f);
    EXPECT_FLOAT_EQ ((float) scale(), 1.2f);
    drag (300.0f, 0.0f, ctrl);
    EXPECT_EQ (scale(), 1.0);
    recorder.clear();
    drag (400.0f, 0.0f);
    EXPECT_EQ (writes(), 0);

    // Leaving the corner ends the ignored gesture too; the next one drags again.
    corner->mouseExit (mouse.event ({30.0f, 30.0f}, {}, false));
    EXPECT_FALSE (corner->isIgnoringDrag());
    press();
    drag (118.0f, 0.0f);
    EXPECT_FLOAT_EQ ((float) scale(), 1.1f);
}

TEST_F (ResizeCornerTest, EveryPressClosesTheSettingsWindowsFirst)
{
    // writes() never returns -1 for a count, so a callback that did not run cannot pass for one
    // that saw 0 writes.
    int scaleWritesAtClose = -1;
    corner->onCloseSettingsWindows = [&]
    {
        ++closeCalls;
        scaleWritesAtClose = writes();
    };

    press();
    release();
    EXPECT_EQ (closeCalls, 1);

    press (ctrl);
    release();
    EXPECT_EQ (closeCalls, 2);
    EXPECT_EQ (scaleWritesAtClose, 0) << "the windows close before the reset is written";
}

TEST_F (ResizeCornerTest, DoesNothingOnceTheEditorIsGone)
{
    press();
    editor.reset();
    drag (118.0f, 0.0f);
    release();
    // This press comes after the editor's deletion, so it must neither call the close callback nor
    // reset the scale. The one close call expected below comes from the first press.
    press (ctrl);
    drag (118.0f, 0.0f);
    release();

    EXPECT_EQ (writes(), 0);
    EXPECT_EQ (closeCalls, 1);
}

TEST_F (ResizeCornerTest, BeforeTheFirstLayoutTheEditorIsSizedDirectly)
{
    // This constrainer never goes through configureConstrainer, unlike the fixture's own.
    EditorBoundsConstrainer unlaidOut;
    ResizeCorner early (*editor, unlaidOut, model);
    early.setBounds (0, 0, 18, 18);
    qvtest::SyntheticMouse m (early);

    m.downPosition = {9.0f, 9.0f};
    early.mouseDown (m.event (m.downPosition, qvtest::SyntheticMouse::buttons (0), false));
    // The mouse moves by 109 - 9 = 100 and 59 - 9 = 50, and both are added straight to the
    // editor's 1182 x 222. Here the height does follow the drag, and no scale is written.
    early.mouseDrag (m.event ({109.0f, 59.0f}, qvtest::SyntheticMouse::buttons (0), true));

    EXPECT_EQ (editor->getBounds(), Rectangle<int> (10, 20, 1282, 272));
    EXPECT_EQ (writes(), 0);
}

TEST_F (ResizeCornerTest, HitAreaIsTheLowerTriangleWidenedByAQuarterOfTheHeight)
{
    // The rows agree with x + y >= size - size / 4 in integer arithmetic. For 18 the limit is 18 -
    // 4 = 14, so (9, 5) hits and (9, 4) misses; for 27 it is 27 - 6 = 21.
    struct Case
    {
        int size, x, y;
        bool hit;
    } cases[] = {
        {18, 0, 17, true},
        {18, 0, 14, true},
        {18, 0, 13, false}, // left edge: from h - h / 4 down
        {18, 9, 5, true},
        {18, 9, 4, false},
        {18, 4, 10, true},
        {18, 4, 9, false},
        {18, 17, 0, true},
        {18, 17, 17, true},
        {27, 0, 21, true}, // a quarter of 27 truncates to 6
        {27, 0, 20, false},
    };

    for (const auto& c : cases)
    {
        corner->setSize (c.size, c.size);
        EXPECT_EQ (corner->hitTest (c.x, c.y), c.hit) << c.size << ": " << c.x << ", " << c.y;
    }

    // With no width there is no hit, even at a point that counts as inside when the corner is 18
    // wide.
    corner->setSize (0, 18);
    EXPECT_FALSE (corner->hitTest (0, 17));
}

TEST_F (ResizeCornerTest, TriangleIsDrawnOnlyWhileTheMouseIsOverTheEditor)
{
    EXPECT_TRUE (qvtest::isFullyTransparent (render()));

    model.setNonAutomatableValue (nullptr, NonAutomatableParam::mouseOverEditor, true);
    auto shown = render();
    EXPECT_EQ (shown.getPixelAt (16, 16), Colour (0xffe8e8e8));
    EXPECT_EQ (shown.getPixelAt (1, 1).getAlpha(), 0) << "above the diagonal";
    EXPECT_EQ (shown.getPixelAt (1, 16).getAlpha() > 0, true) << "below the diagonal, across the whole width";

    model.setNonAutomatableValue (nullptr, NonAutomatableParam::mouseOverEditor, false);
    EXPECT_TRUE (qvtest::isFullyTransparent (render()));

    // Hidden, it still drags.
    press();
    drag (118.0f, 0.0f);
    release();
    EXPECT_FLOAT_EQ ((float) scale(), 1.1f);
}

TEST_F (ResizeCornerTest, TriangleFollowsTheCornerSize)
{
    corner->setSize (36, 36);
    EXPECT_EQ (corner->getTriangle().getBounds(), Rectangle<float> (0.0f, 0.0f, 36.0f, 36.0f));
    EXPECT_TRUE (corner->getTriangle().isUsingNonZeroWinding());
}

TEST (ResizeCornerInEditorTest, DraggingTheEditorsCornerScalesTheEditor)
{
    PluginInstance instance;
    // createEditor() hands over ownership, so the pointer deletes the editor, and being declared
    // after the instance it does so first.
    std::unique_ptr<PluginEditor> editor (dynamic_cast<PluginEditor*> (instance.createEditor()));
    ASSERT_NE (editor, nullptr);
    auto& corner = editor->getResizeCorner();
    EXPECT_EQ (corner.getBounds(), Rectangle<int> (1164, 204, 18, 18));
    EXPECT_TRUE (corner.isAlwaysOnTop());

    qvtest::SyntheticMouse mouse (corner);
    mouse.press (9.0f, 9.0f);
    // 127 - 9 = 118 gives scale 1.1. The editor becomes 1300.2 x 244.2, rounded to 1300 x 244, and
    // the corner grows from 18 to 19.8, rounded to 20, which puts it at 1300 - 20 = 1280 and 244 -
    // 20 = 224.
    corner.mouseDrag (mouse.event ({127.0f, 9.0f}, qvtest::SyntheticMouse::buttons (0), true));
    corner.mouseUp (mouse.event ({127.0f, 9.0f}, {}, true));
    EXPECT_EQ (editor->getWidth(), 1300);
    EXPECT_EQ (editor->getHeight(), 244);
    EXPECT_EQ (corner.getBounds(), Rectangle<int> (1280, 224, 20, 20));

    mouse.press (9.0f, 9.0f, ctrl);
    corner.mouseUp (mouse.event ({9.0f, 9.0f}, {}, true));
    EXPECT_EQ (editor->getWidth(), 1182);
    EXPECT_EQ (editor->getHeight(), 222);
}
