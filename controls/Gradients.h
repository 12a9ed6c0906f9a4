#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvtolm
{

// Paints a gradient that runs around a centre into a disc (ringWidth <= 0 or >= size / 2) or a
// ring of ringWidth at the disc's edge. The disc has diameter `size` and is centred in a square
// of `targetWidth`; position 0 of the gradient lies at nine o'clock and it runs clockwise.
// In disc mode the target is left clipped to the disc, so what the caller draws next stays on it.
void renderConicalGradient (juce::Graphics& g, const juce::ColourGradient& gradient, float size,
                            float targetWidth, float offsetX, float offsetY, float ringWidth);

// Replaces `image` with a lit LED and its glow, 2 x size pixels square. Does nothing when the
// image already has that width, even for a different colour.
void renderLedLight (juce::Image& image, float size, juce::Colour colour);

// The colour of the LED's lens centre and rim for an LED of the given colour.
juce::Colour ledHotColour (juce::Colour colour);

} // namespace qvtolm
