/*
 * Swaps a component for a still picture of itself and back. The capture copies the component's
 * placement, so the picture first appears exactly over it; release() undoes the swap.
 */
#include "editor/SlidingProxy.h"

namespace qvtolm
{

SlidingProxy::SlidingProxy (juce::Component& proxiedComponent)
    : proxied (proxiedComponent)
{
    setInterceptsMouseClicks (false, false);
}

void SlidingProxy::captureComponentImage()
{
    if (active)
        return;

    image = {};
    setWantsKeyboardFocus (false);
    setBounds (proxied.getBounds());
    setTransform (proxied.getTransform());
    setAlpha (proxied.getAlpha());
    setInterceptsMouseClicks (false, false);

    // Without an area there is nothing to capture; the image stays invalid and paint() skips it.
    if (!proxied.getLocalBounds().isEmpty())
        image = proxied.createComponentSnapshot (proxied.getLocalBounds(), false, 1.0f);

    active = true;
    setVisible (true);
    proxied.setVisible (false);
}

void SlidingProxy::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform());
}

// Shows the proxied component unconditionally, even if it was hidden before the capture.
void SlidingProxy::release()
{
    image = {};
    active = false;
    setVisible (false);
    proxied.setVisible (true);
}

} // namespace qvtolm
