/*
 * Checks that an action which changes nothing leaves the undo history as it was. The test drags
 * the gain knob and undoes the drag, so one redo is waiting, then performs the idle action and
 * looks at the history and the menu bar's buttons. Input goes through the editor's own widgets,
 * with messages pumped after it, and the test moves the clock on by hand between steps.
 */
#include "core/ParameterIndices.h"
#include "editor/PluginEditor.h"
#include "support/SavedState.h"
#include "support/SyntheticMouse.h"
#include "support/UndoRig.h"

#include <gtest/gtest.h>

using namespace qvtolm;

namespace
{
// An editor on an instance whose undo history runs on the test's clock.
struct EditorUndoRig : qvtest::UndoRig
{
    EditorUndoRig()
    {
        // A failed cast leaves null here, which the test asserts against before it uses the rig.
        editor.reset (dynamic_cast<PluginEditor*> (instance.createEditor()));
    }

    ~EditorUndoRig()
    {
        // Reset by hand so that the messages pumped next run with the editor gone but the base's
        // instance still alive.
        editor.reset();
        qvtest::pumpMessages (5);
    }

    static void click (juce::Button& button)
    {
        // JUCE only posts a message here; the click itself happens during the pump below.
        button.triggerClick();
        qvtest::pumpMessages (10);
    }

    EqualiserKnob& gainKnob() { return editor->getMainView().getEncoder (5); }

    std::unique_ptr<PluginEditor> editor;
};

// A double-click on the knob as the mouse delivers it (down, up, down, double-click, up), then a
// text the knob refuses.
void typeRefusedText (EqualiserKnob& knob)
{
    qvtest::SyntheticMouse mouse{knob};
    const auto x = (float) knob.getWidth() / 2.0f;
    const auto y = (float) knob.getHeight() / 2.0f;
    mouse.press (x, y);
    mouse.release();
    mouse.press (x, y);
    mouse.doubleClick (x, y);
    mouse.release();

    auto* editor = knob.getValueLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("loud", false);
    // False means the text is not discarded: closing the label's editor submits "loud" to the
    // knob.
    knob.getValueLabel().hideEditor (false);
    qvtest::pumpMessages (10);
}
} // namespace

TEST (EditorUndo, AnActionThatChangesNothingKeepsTheRedoAndLightsNoUndo)
{
    struct Case
    {
        const char* name;
        std::function<void (EditorUndoRig&)> act;
    };
    const Case cases[] = {
        {"previous at snapshot 1", [] (EditorUndoRig& rig)
         { rig.click (rig.editor->getMenuBar().getPreviousButton()); }},
        {"a click on the lit snapshot number", [] (EditorUndoRig& rig)
         { rig.click (rig.editor->getSnapshotPanel().getContent().getNumber (0)); }},
        {"a typed value the knob refuses", [] (EditorUndoRig& rig)
         { typeRefusedText (rig.gainKnob()); }},
        {"the host restoring the state it has just saved", [] (EditorUndoRig& rig)
         { qvtest::restore (rig.instance, qvtest::stateOf (rig.instance)); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built anew for each case, since the closing redo leaves the gain changed.
        EditorUndoRig rig;
        ASSERT_NE (rig.editor, nullptr);
        auto& bar = rig.editor->getMenuBar();

        // A knob step, dragged with the mouse and undone with the menu bar's button.
        rig.now += 1000;
        {
            auto& knob = rig.gainKnob();
            qvtest::SyntheticMouse mouse{knob};
            mouse.press ((float) knob.getWidth() / 2.0f, (float) knob.getHeight() / 2.0f);
            mouse.dragTo ((float) knob.getHeight() / 2.0f - 40.0f);
            mouse.release();
        }
        const auto dragged = rig.model.getAutomatableValue (Param::gain);
        // With a drag that moved nothing, the undo and redo checks below would prove nothing.
        ASSERT_NE (dragged, 0.0f);
        rig.now += 1000;
        rig.click (bar.getUndoButton());
        ASSERT_EQ (rig.model.getAutomatableValue (Param::gain), 0.0f);
        const auto states = rig.undo.getNumStates();
        rig.now += 1000;

        c.act (rig);
        rig.now += 1000;
        EXPECT_EQ (rig.model.getAutomatableValue (Param::snapshot), 0.0f);
        EXPECT_EQ (rig.undo.getNumStates(), states);
        EXPECT_FALSE (bar.getUndoButton().isEnabled()) << "nothing to undo";
        EXPECT_TRUE (bar.getRedoButton().isEnabled()) << "the knob step still waits";

        // An equal count does not show which step is waiting, so the redo must also bring back the
        // dragged value.
        rig.click (bar.getRedoButton());
        EXPECT_EQ (rig.model.getAutomatableValue (Param::gain), dragged);
    }
}
