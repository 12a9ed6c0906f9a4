/*
 * Stands in for another component with a still image of it. captureComponentImage() copies its
 * placement and look and swaps the two; release() swaps them back and drops the image.
 */
#include "editor/QV_ProxyComponent.h"

using namespace juce;

QV_ProxyComponent::QV_ProxyComponent (Component& proxiedComponent)
    : proxied (proxiedComponent)
{
    setInterceptsMouseClicks (false, false);
}

void QV_ProxyComponent::captureComponentImage()
{
    // A second capture before release() keeps the first image and bounds.
    if (active)
        return;

    image = {};
    setWantsKeyboardFocus (false);
    setBounds (proxied.getBounds());
    setTransform (proxied.getTransform());
    setAlpha (proxied.getAlpha());
    setInterceptsMouseClicks (false, false);

    // An empty component leaves the image invalid, and paint() then draws nothing.
    if (!proxied.getLocalBounds().isEmpty())
        image = proxied.createComponentSnapshot (proxied.getLocalBounds(), false, 1.0f);

    active = true;
    setVisible (true);
    proxied.setVisible (false);
}

void QV_ProxyComponent::paint (Graphics& g)
{
    if (image.isValid())
        g.drawImageTransformed (image, AffineTransform());
}

void QV_ProxyComponent::release()
{
    image = {};
    active = false;
    setVisible (false);
    proxied.setVisible (true);
}
