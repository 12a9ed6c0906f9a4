#include "editor/ResizeCorner.h"

#include "core/ParameterIndices.h"

namespace qvtolm
{

namespace
{
const juce::Colour triangleColour{0xffe8e8e8};

void makeTriangle (juce::Path& path, float w, float h)
{
    path.clear();
    path.setUsingNonZeroWinding (true);
    path.startNewSubPath (0.0f, h);
    path.lineTo (w, h);
    path.lineTo (w, 0.0f);
    path.closeSubPath();
}
} // namespace

ResizeCorner::ResizeCorner (juce::Component& editorToScale, EditorBoundsConstrainer& constrainerToUse, ParamsManager& modelToUse)
    : editor (&editorToScale)
    , constrainer (constrainerToUse)
    , model (modelToUse)
{
    makeTriangle (triangle, 20.0f, 20.0f);
    model.addNonAutomatableListener (this, NonAutomatableParam::mouseOverEditor, true);
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
}

ResizeCorner::~ResizeCorner()
{
    // Must name the same parameter as the constructor, so that the model keeps no pointer to a
    // deleted corner.
    model.removeNonAutomatableListener (this, NonAutomatableParam::mouseOverEditor);
}

void ResizeCorner::nonAutomatableValueChanged (int index, juce::var value)
{
    if (index != NonAutomatableParam::mouseOverEditor)
        return;

    mouseOverEditor = (bool) value;
    repaint();
}

void ResizeCorner::writeScale (float scale)
{
    model.setNonAutomatableValue (this, NonAutomatableParam::scaleFactor, (double) scale);
}

void ResizeCorner::resetScale()
{
    writeScale (1.0f);
}

void ResizeCorner::mouseDown (const juce::MouseEvent& event)
{
    if (editor == nullptr)
        return;

    if (onCloseSettingsWindows != nullptr)
        onCloseSettingsWindows();

    // Closing the windows may have taken the editor with it.
    if (editor == nullptr)
        return;

    if (event.mods.isCtrlDown())
    {
        resetScale();
        ignoreDrag = true;
        return;
    }

    // The corner sits at the bottom-right of what the editor draws, which may end before the
    // editor does: the drag moves that corner.
    startBounds = editor->getBounds();
    if (getParentComponent() == editor.getComponent())
        startBounds.setSize (getRight(), getBottom());
    constrainer.resizeStart();
}

void ResizeCorner::mouseDrag (const juce::MouseEvent& event)
{
    if (editor == nullptr || ignoreDrag)
        return;

    if (event.mods.isCtrlDown())
    {
        resetScale();
        ignoreDrag = true;
        return;
    }

    const auto offset = event.getOffsetFromDragStart();
    // Dragging left by more than the starting width gives 0 instead of a negative width.
    const auto width = juce::jmax (0, startBounds.getWidth() + offset.x);
    const auto height = juce::jmax (0, startBounds.getHeight() + offset.y);

    // With a base width of 400, a starting width of 400 and a drag of 50 to the right, 450 / 400 =
    // 1.125 becomes 1.13, which is then held within the constrainer's range.
    if (constrainer.baseWidth > 0)
    {
        // Only the width decides; the drag's height is ignored.
        auto scale = std::round ((float) width / (float) constrainer.baseWidth * 100.0f) / 100.0f;
        scale = scale < constrainer.minimumScale ? constrainer.minimumScale : juce::jmin (constrainer.maximumScale, scale);
        writeScale (scale);
        return;
    }

    // Before the editor's first layout there is no scale to speak of: size it directly.
    constrainer.setBoundsForComponent (editor.getComponent(), startBounds.withSize (width, height), false, false, true, true);
}

void ResizeCorner::mouseUp (const juce::MouseEvent&)
{
    // A Ctrl-click left mouseDown before resizeStart(), so its release must not reach resizeEnd().
    if (ignoreDrag)
    {
        ignoreDrag = false;
        return;
    }

    constrainer.resizeEnd();
}

void ResizeCorner::mouseExit (const juce::MouseEvent&)
{
    ignoreDrag = false;
}

// The hit area is larger than the drawn triangle. In a 20 by 20 corner at x = 10 the limit is 20 -
// 10 - 5 = 5, so y = 5 already hits, while the triangle starts at y = 10.
bool ResizeCorner::hitTest (int x, int y)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w < 1)
        return false;

    // Under the diagonal from bottom-left to top-right, widened upwards by a quarter of the height.
    return y >= h - (h * x) / w - h / 4;
}

void ResizeCorner::resized()
{
    makeTriangle (triangle, (float) getWidth(), (float) getHeight());
}

void ResizeCorner::paint (juce::Graphics& g)
{
    if (!mouseOverEditor)
        return;

    g.setColour (triangleColour);
    g.fillPath (triangle);
}

} // namespace qvtolm
