/*
 * Scales, centres and paints the icon path of the menu bar's icon buttons. The static functions
 * work on a component and a path passed in, so another button class can keep its own path and use
 * them, and the members here only forward to them. The path is transformed in place, so its bounds
 * are the one record of the current content height.
 */
#include "editor/MenuBarShapeButton.h"

namespace qvtolm
{

void MenuBarShapeButton::replaceShape (juce::Component& button, juce::Path& shape, const juce::Path& newShape)
{
    // Both are read before the assignment below, which wipes out the height the new icon has to
    // take over.
    const auto hadShape = !shape.isEmpty();
    const auto oldHeight = shape.getBounds().getHeight();

    shape = newShape;
    shape.setUsingNonZeroWinding (true);

    if (hadShape)
        fitShape (button, shape, oldHeight);

    button.repaint();
}

void MenuBarShapeButton::fitShape (juce::Component& button, juce::Path& shape, float height)
{
    if (shape.isEmpty())
        return;

    // The gap above and below the icon is kept at the sides too: in a 100 x 40 button, height 20
    // gives a margin of 10 and a box of 80 x 20.
    const auto margin = ((float) button.getHeight() - height) * 0.5f;
    const juce::Rectangle<float> box (margin, margin, (float) button.getWidth() - 2.0f * margin, height);
    shape.applyTransform (shape.getTransformToScaleToFit (box, true, juce::Justification::centred));
    button.repaint();
}

int MenuBarShapeButton::preferredWidth (const juce::Path& shape, float height)
{
    if (shape.isEmpty())
        return 0;

    const auto bounds = shape.getBounds();
    return bounds.getHeight() > 0.0f ? (int) (bounds.getWidth() * height / bounds.getHeight()) : 0;
}

void MenuBarShapeButton::centreShape (juce::Component& button, juce::Path& shape)
{
    if (!shape.isEmpty())
    {
        const auto centre = button.getLocalBounds().toFloat().getCentre();
        const auto current = shape.getBounds().getCentre();
        shape.applyTransform (juce::AffineTransform::translation (centre - current));
    }

    button.repaint();
}

void MenuBarShapeButton::paintShape (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, bool isDown)
{
    if (shape.isEmpty())
        return;

    auto box = shape.getBounds();
    if (isDown)
    {
        // Each side moves in by 4 %, so a 100 x 50 icon is drawn at 92 x 46 while held; the stored
        // path keeps its size.
        const auto dx = box.getWidth() * pressedInset;
        const auto dy = box.getHeight() * pressedInset;
        box = {box.getX() + dx, box.getY() + dy, juce::jmax (0.0f, box.getWidth() - 2.0f * dx), juce::jmax (0.0f, box.getHeight() - 2.0f * dy)};
    }

    g.setColour (colour);
    g.fillPath (shape, shape.getTransformToScaleToFit (box, true, juce::Justification::centred));
}

void MenuBarShapeButton::setShape (const juce::Path& newShape)
{
    replaceShape (*this, shape, newShape);
}

void MenuBarShapeButton::setContentHeight (float height)
{
    fitShape (*this, shape, height);
}

int MenuBarShapeButton::getPreferredWidth (float height)
{
    return preferredWidth (shape, height);
}

void MenuBarShapeButton::paintButton (juce::Graphics& g, bool, bool isDown)
{
    paintShape (g, shape, getContentColour(), isDown);
}

void MenuBarShapeButton::resized()
{
    centreShape (*this, shape);
}

} // namespace qvtolm
