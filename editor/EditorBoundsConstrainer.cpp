#include "editor/EditorBoundsConstrainer.h"

namespace qvtolm
{

void EditorBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>&, bool isStretchingTop, bool isStretchingLeft, bool, bool)
{
    // An edge being dragged moves; the opposite one stays where it was.
    const auto minWidth = getMinimumWidth(), maxWidth = getMaximumWidth();
    const auto minHeight = getMinimumHeight(), maxHeight = getMaximumHeight();

    if (isStretchingLeft)
        bounds.setLeft (juce::jlimit (previousBounds.getRight() - maxWidth, previousBounds.getRight() - minWidth, bounds.getX()));
    else
        bounds.setWidth (juce::jlimit (minWidth, maxWidth, bounds.getWidth()));

    if (isStretchingTop)
        bounds.setTop (juce::jlimit (previousBounds.getBottom() - maxHeight, previousBounds.getBottom() - minHeight, bounds.getY()));
    else
        bounds.setHeight (juce::jlimit (minHeight, maxHeight, bounds.getHeight()));
}

void EditorBoundsConstrainer::applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds)
{
    if (auto* positioner = component.getPositioner())
        positioner->applyNewBounds (bounds);
    else
        component.setBounds (bounds);
}

} // namespace qvtolm
