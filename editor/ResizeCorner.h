#pragma once

#include "core/ParamsManager.h"
#include "editor/EditorBoundsConstrainer.h"

#include <atomic>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The triangle at the editor's bottom-right corner. Dragging it turns the dragged width into a
    scale in 1 % steps within the constrainer's range and writes it to "SCALE FACTOR"; the editor
    follows that value. Ctrl-click, or Ctrl during a drag, resets the scale to 1. The triangle is
    drawn only while "MOUSE OVER EDITOR" is on, but the corner can be dragged either way.
    Message thread only. */
class ResizeCorner : public juce::Component,
                     public ParamsManager::NonAutomatableParamListener
{
public:
    /** `editor` is the component being scaled; once it is deleted the corner does nothing. */
    ResizeCorner (juce::Component& editor, EditorBoundsConstrainer& constrainer, ParamsManager& model);
    ~ResizeCorner() override;

    /** Called first on every mouse-down while the editor exists; the editor points it at its
        menu bar, which closes the settings windows it opened. */
    std::function<void()> onCloseSettingsWindows;

    void nonAutomatableValueChanged (int index, juce::var value) override;

    /** "SCALE FACTOR" := 1.0. */
    void resetScale();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    bool isMouseOverEditor() const { return mouseOverEditor.load(); }
    bool isIgnoringDrag() const { return ignoreDrag; }
    const juce::Path& getTriangle() const { return triangle; }

private:
    void writeScale (float scale);

    juce::Component::SafePointer<juce::Component> editor;
    EditorBoundsConstrainer& constrainer;
    ParamsManager& model;
    juce::Rectangle<int> startBounds;
    juce::Path triangle;
    std::atomic<bool> mouseOverEditor{false};
    bool ignoreDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizeCorner)
};

} // namespace qvtolm
