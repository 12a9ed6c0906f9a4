/*
 * Lets the user scale the editor by dragging a corner. A press stores the editor's bounds, and
 * dragging turns the dragged width into a scale that goes to the model; once a base width is
 * known, the corner does not resize the editor itself. Ctrl writes scale 1 instead and sets
 * ignoreDrag, which silences the rest of the gesture. In the other direction, the model reports
 * the mouseOverEditor value that decides whether the triangle is painted.
 */
#include "editor/QV_MyResizableCornerComponent.h"

#include "core/ParameterIndices.h"

using namespace juce;

namespace
{
const Colour triangleColour{0xffe8e8e8};

// Replaces the path with the lower-right half of a w by h box. It has to be cleared first because
// the same path is refilled at every resize.
void makeTriangle (Path& path, float w, float h)
{
    path.clear();
    path.setUsingNonZeroWinding (true);
    path.startNewSubPath (0.0f, h);
    path.lineTo (w, h);
    path.lineTo (w, 0.0f);
    path.closeSubPath();
}
} // namespace

QV_MyResizableCornerComponent::QV_MyResizableCornerComponent (Component& editorToScale, QV_ComponentBoundsConstrainer& constrainerToUse, qvtolm::ParamsManager& modelToUse)
    : editor (&editorToScale)
    , constrainer (constrainerToUse)
    , model (modelToUse)
{
    makeTriangle (triangle, 20.0f, 20.0f);
    model.addNonAutomatableListener (this, qvtolm::NonAutomatableParam::mouseOverEditor, true);
    setRepaintsOnMouseActivity (true);
    setMouseCursor (MouseCursor::BottomRightCornerResizeCursor);
}

QV_MyResizableCornerComponent::~QV_MyResizableCornerComponent()
{
    model.removeNonAutomatableListener (this, qvtolm::NonAutomatableParam::mouseOverEditor);
}

void QV_MyResizableCornerComponent::nonAutomatableValueChanged (int index, var value)
{
    if (index != qvtolm::NonAutomatableParam::mouseOverEditor)
        return;

    mouseOverEditor = (bool) value;
    repaint();
}

void QV_MyResizableCornerComponent::writeScale (float scale)
{
    model.setNonAutomatableValue (this, qvtolm::NonAutomatableParam::scaleFactor, (double) scale);
}

void QV_MyResizableCornerComponent::resetScale()
{
    writeScale (1.0f);
}

void QV_MyResizableCornerComponent::mouseDown (const MouseEvent& event)
{
    if (editor == nullptr)
        return;

    // Comes before the Ctrl test, so a reset click closes the windows too.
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

    // Drag offsets count from the press, so they must be added to the bounds held then; adding
    // them to the editor's current bounds would count its growth twice.
    startBounds = editor->getBounds();
    constrainer.resizeStart();
}

void QV_MyResizableCornerComponent::mouseDrag (const MouseEvent& event)
{
    if (editor == nullptr || ignoreDrag)
        return;

    if (event.mods.isCtrlDown())
    {
        resetScale();
        // Stays set when Ctrl is let go, so the rest of the drag cannot overwrite the reset scale.
        ignoreDrag = true;
        return;
    }

    const auto offset = event.getOffsetFromDragStart();
    const auto width = jmax (0, startBounds.getWidth() + offset.x);
    const auto height = jmax (0, startBounds.getHeight() + offset.y);

    if (constrainer.baseWidth > 0)
    {
        // Only the width decides; the drag's height is ignored.
        auto scale = std::round ((float) width / (float) constrainer.baseWidth * 100.0f) / 100.0f;
        scale = scale < constrainer.minimumScale ? constrainer.minimumScale : jmin (constrainer.maximumScale, scale);
        writeScale (scale);
        return;
    }

    // Before the editor's first layout there is no scale to speak of: size it directly.
    constrainer.setBoundsForComponent (editor.getComponent(), startBounds.withSize (width, height), false, false, true, true);
}

void QV_MyResizableCornerComponent::mouseUp (const MouseEvent&)
{
    if (ignoreDrag)
    {
        ignoreDrag = false;
        return;
    }

    constrainer.resizeEnd();
}

void QV_MyResizableCornerComponent::mouseExit (const MouseEvent&)
{
    // mouseDown does not clear this flag, so one left set would make the next drag do nothing.
    ignoreDrag = false;
}

bool QV_MyResizableCornerComponent::hitTest (int x, int y)
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Guards the division by w below.
    if (w < 1)
        return false;

    // Under the diagonal from bottom-left to top-right, widened upwards by a quarter of the height.
    return y >= h - (h * x) / w - h / 4;
}

void QV_MyResizableCornerComponent::resized()
{
    makeTriangle (triangle, (float) getWidth(), (float) getHeight());
}

void QV_MyResizableCornerComponent::paint (Graphics& g)
{
    if (!mouseOverEditor)
        return;

    g.setColour (triangleColour);
    g.fillPath (triangle);
}
