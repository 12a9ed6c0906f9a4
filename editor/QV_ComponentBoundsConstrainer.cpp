/*
 * Applies bounds through the component's positioner when it has one, otherwise sets them directly.
 */
#include "editor/QV_ComponentBoundsConstrainer.h"

void QV_ComponentBoundsConstrainer::applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds)
{
    if (auto* positioner = component.getPositioner())
        positioner->applyNewBounds (bounds);
    else
        component.setBounds (bounds);
}
