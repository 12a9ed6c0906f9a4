/*
 * Moves a resized component through its positioner when it has one, and with setBounds() directly
 * otherwise.
 */
#include "editor/EditorBoundsConstrainer.h"

namespace qvtolm
{

void EditorBoundsConstrainer::applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds)
{
    if (auto* positioner = component.getPositioner())
        positioner->applyNewBounds (bounds);
    else
        component.setBounds (bounds);
}

} // namespace qvtolm
