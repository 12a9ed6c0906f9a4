/*
 * Draws a two-digit number as a segment display that is also a button. setNumber() looks up which
 * segments each digit lights, resized() scales and places the shared unit shapes for both digits,
 * and paintButton() fills them in the lit or unlit colour. Number, size and brightness are
 * independent state, so changing one leaves the others alone. The segment index ties everything
 * together: the shape table, the lookup by value and the lit flags must all use the same
 * numbering.
 */
#include "editor/SnapshotNumber.h"

namespace qvtolm
{

const juce::Colour SnapshotNumber::unlitColour{0xff141414};

namespace
{
const juce::Colour segmentRed{0xfff32426};
// Brightness of the lit segments while the number is not selected.
constexpr float dimmed = 0.4f;

struct Corner
{
    float x, y;
};

// The sixteen polygon segments of one digit, in shape units with y downwards.
const std::vector<std::vector<Corner>> polygonSegments = {
    {{12.30f, 7.67f}, {15.80f, 7.67f}, {15.54f, 8.88f}, {12.59f, 8.88f}, {11.90f, 8.07f}},                        // top, left half
    {{16.08f, 7.68f}, {18.84f, 7.68f}, {19.11f, 8.04f}, {18.13f, 8.87f}, {15.83f, 8.87f}},                        // top, right half
    {{18.19f, 13.65f}, {18.69f, 13.65f}, {19.58f, 8.69f}, {19.25f, 8.25f}, {18.31f, 9.05f}, {17.56f, 13.18f}},    // upper right
    {{17.22f, 15.08f}, {18.21f, 14.41f}, {18.57f, 14.41f}, {17.71f, 19.29f}, {17.21f, 19.81f}, {16.51f, 19.03f}}, // lower right
    {{13.98f, 20.36f}, {16.63f, 20.35f}, {17.01f, 19.98f}, {16.34f, 19.18f}, {14.18f, 19.18f}},                   // bottom, right half
    {{10.77f, 19.18f}, {13.88f, 19.18f}, {13.66f, 20.36f}, {10.21f, 20.36f}, {9.84f, 19.99f}},                    // bottom, left half
    {{10.23f, 14.30f}, {10.74f, 14.30f}, {11.40f, 14.77f}, {10.66f, 18.95f}, {9.66f, 19.83f}, {9.30f, 19.50f}},   // lower left
    {{10.33f, 13.76f}, {10.75f, 13.76f}, {11.68f, 13.10f}, {12.39f, 9.05f}, {11.72f, 8.24f}, {11.23f, 8.74f}},    // upper left
    {{11.63f, 13.44f}, {14.62f, 13.44f}, {14.40f, 14.62f}, {11.63f, 14.62f}, {10.82f, 14.01f}},                   // middle, left half
    {{14.88f, 13.43f}, {17.50f, 13.43f}, {18.30f, 14.03f}, {17.49f, 14.62f}, {14.66f, 14.62f}},                   // middle, right half
    {{16.30f, 9.15f}, {15.08f, 9.15f}, {14.60f, 11.84f}, {14.60f, 13.25f}, {15.12f, 13.25f}, {15.84f, 11.86f}},   // upper centre
    {{14.41f, 14.81f}, {14.85f, 14.81f}, {15.06f, 16.17f}, {14.55f, 18.97f}, {13.35f, 18.97f}, {13.85f, 16.04f}}, // lower centre
    {{15.66f, 13.26f}, {16.11f, 13.26f}, {17.65f, 11.10f}, {18.06f, 9.12f}, {17.85f, 9.12f}, {16.02f, 12.11f}},   // upper right diagonal
    {{13.20f, 14.82f}, {13.86f, 14.82f}, {13.56f, 16.06f}, {11.44f, 18.96f}, {10.94f, 18.96f}, {11.23f, 17.48f}}, // lower left diagonal
    {{13.68f, 13.24f}, {14.16f, 13.24f}, {14.16f, 11.99f}, {12.90f, 9.17f}, {12.61f, 9.17f}, {12.45f, 10.11f}},   // upper left diagonal
    {{16.28f, 18.99f}, {16.05f, 18.99f}, {15.18f, 16.18f}, {15.18f, 14.80f}, {15.74f, 14.80f}, {16.56f, 17.46f}}, // lower right diagonal
};

// The point is segment 16, after the polygons 0 to 15. Though never lit, it is painted in the
// unlit colour and counts towards a digit's bounds.
constexpr float pointX = 18.96f, pointY = 19.62f, pointRadius = 0.74f;

// Segments lit for each digit value; the diagonals and the point are never lit.
const std::vector<std::vector<int>> litByValue = {
    {0, 1, 2, 3, 4, 5, 6, 7},
    {0, 4, 5, 10, 11},
    {0, 1, 2, 4, 5, 6, 8, 9},
    {0, 1, 2, 3, 4, 5, 9},
    {2, 3, 7, 8, 9},
    {0, 1, 3, 4, 5, 7, 8, 9},
    {0, 1, 3, 4, 5, 6, 7, 8, 9},
    {0, 1, 2, 3},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    {0, 1, 2, 3, 4, 5, 7, 8, 9},
};

// One digit's shapes in shape units, built once.
const std::array<juce::Path, SnapshotNumber::numSegments>& unitShapes()
{
    // Built on the first call and then shared by every instance. It reads polygonSegments, which
    // is filled during static initialisation, so no SnapshotNumber may be created before that has
    // run.
    static const auto shapes = []
    {
        std::array<juce::Path, SnapshotNumber::numSegments> s;
        for (size_t i = 0; i < polygonSegments.size(); ++i)
        {
            const auto& corners = polygonSegments[i];
            s[i].startNewSubPath (corners.front().x, corners.front().y);
            for (size_t c = 1; c < corners.size(); ++c)
                s[i].lineTo (corners[c].x, corners[c].y);
            s[i].closeSubPath();
        }
        s[16].addEllipse (pointX - pointRadius, pointY - pointRadius, 2.0f * pointRadius, 2.0f * pointRadius);
        return s;
    }();
    return shapes;
}

// Covers all the segments, lit or not, so a digit takes the same room whatever its value: about
// 10.4 by 12.7 shape units.
juce::Rectangle<float> unionBounds (const std::array<juce::Path, SnapshotNumber::numSegments>& shapes)
{
    auto bounds = shapes[0].getBounds();
    for (auto& shape : shapes)
        bounds = bounds.getUnion (shape.getBounds());
    return bounds;
}
} // namespace

SnapshotNumber::SnapshotNumber()
    : juce::Button ("SnapButton")
{
    // Gives getSegment() usable shapes even before the first resized().
    for (auto& digit : segments)
        digit = unitShapes();
}

// Only the last two decimal digits count: 42 gives 4 and 2, 7 gives 0 and 7 with a leading zero,
// and 123 gives 2 and 3. With a negative number the remainders can be negative, and such a digit
// stays blank: -5 gives 0 and a blank.
void SnapshotNumber::setNumber (int n)
{
    const int values[numDigits] = {(n / 10) % 10, n % 10};

    for (int d = 0; d < numDigits; ++d)
    {
        // Clears the previous value first, since the loop below only switches segments on.
        lit[(size_t) d].fill (false);
        if (juce::isPositiveAndBelow (values[d], (int) litByValue.size()))
            for (auto segment : litByValue[(size_t) values[d]])
                lit[(size_t) d][(size_t) segment] = true;
    }

    repaint();
}

void SnapshotNumber::setDigitHeight (float height)
{
    if (height == digitHeight)
        return;

    digitHeight = height;
    // Called directly because the component's own size has not changed, so JUCE would not call it.
    // It also repaints.
    resized();
}

void SnapshotNumber::setSelected (bool selected)
{
    setBrightness (selected ? 1.0f : dimmed);
}

void SnapshotNumber::setBrightness (float newBrightness)
{
    brightness = newBrightness;
    repaint();
}

// Indices out of range count as unlit.
bool SnapshotNumber::isSegmentLit (int digit, int segment) const
{
    return juce::isPositiveAndBelow (digit, numDigits) && juce::isPositiveAndBelow (segment, numSegments) && lit[(size_t) digit][(size_t) segment];
}

// Indices out of range assert in debug builds and are otherwise clamped to the nearest valid
// segment.
const juce::Path& SnapshotNumber::getSegment (int digit, int segment) const
{
    jassert (juce::isPositiveAndBelow (digit, numDigits) && juce::isPositiveAndBelow (segment, numSegments));
    return segments[(size_t) juce::jlimit (0, numDigits - 1, digit)][(size_t) juce::jlimit (0, numSegments - 1, segment)];
}

// Replaces the brightness instead of multiplying it. At 1.0 the result is slightly brighter than
// segmentRed itself, whose brightness is 243 / 255, or about 0.95.
juce::Colour SnapshotNumber::litColour (float b)
{
    return segmentRed.withBrightness (b);
}

void SnapshotNumber::resized()
{
    // The shapes are placed afresh from the unit shapes each time, so no size (not even an empty
    // one) can wear them down.
    const auto& shapes = unitShapes();
    const auto source = unionBounds (shapes);
    const auto s = digitHeight;
    // The unit digit is taller than wide, so the height decides: a digitHeight of 50 gives k of
    // about 3.94 and a digit about 41 wide.
    const auto k = juce::jmin (s / source.getWidth(), s / source.getHeight());
    const auto w = source.getWidth() * k;
    const auto halfWidth = (float) getWidth() * 0.5f;
    const auto top = ((float) getHeight() - s) * 0.5f;

    // The digits meet at the horizontal centre. In a component 100 by 60 with digitHeight 50, the
    // boxes start at about x = 9 and x = 50, both at y = 5. A digitHeight above the component's
    // height makes top negative.
    const juce::Rectangle<float> boxes[numDigits] = {{halfWidth - w, top, w, s}, {halfWidth, top, w, s}};

    for (int d = 0; d < numDigits; ++d)
    {
        const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (source, boxes[d]);
        for (int i = 0; i < numSegments; ++i)
        {
            auto& shape = segments[(size_t) d][(size_t) i];
            // Overwrites the placed shape with the unit shape before transforming; otherwise each
            // resize would add to the last transform.
            shape = shapes[(size_t) i];
            shape.applyTransform (transform);
        }
    }

    repaint();
}

// The highlighted and pressed states are ignored, so only brightness shows selection. Unlit
// segments are filled too, which keeps the whole digit outline visible.
void SnapshotNumber::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = litColour (brightness);

    for (int d = 0; d < numDigits; ++d)
        for (int i = 0; i < numSegments; ++i)
        {
            g.setColour (lit[(size_t) d][(size_t) i] ? on : unlitColour);
            g.fillPath (segments[(size_t) d][(size_t) i]);
        }
}

} // namespace qvtolm
