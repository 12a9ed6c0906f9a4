#pragma once

#include "editor/EditorBoundsConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The editor's size rules as plain functions of the values that drive them, so the editor only
    applies them. The menu bar, snapshot panel and main view live in a design space twice the
    reference width and are shown through a scale of 0.5 x the user's scale; the analyser view
    and the resize corner are laid out in screen pixels. */
namespace EditorLayout
{
constexpr int referenceWidth = 1182;
constexpr int designWidth = 2 * referenceWidth;
constexpr int numLayouts = 8;

const juce::Rectangle<int> menuBarBounds{0, 0, designWidth, 50};
const juce::Rectangle<int> snapshotPanelBounds{0, 50, designWidth, 180};
const juce::Rectangle<int> mainViewBounds{0, 50, designWidth, 394};

/** 0 .. 7: without the analyser 0 (panel closed) or 1 (open); with it 2 or 5 plus the height
    choice, which is clamped to 0 .. 2. */
int layoutIndex (bool analyserShown, bool snapshotPanelOpen, int heightChoice);

/** The window height at scale 1 of a layout index (clamped to 0 .. 7). */
float baseHeight (int layoutIndex);

/** A height choice from any stored value, clamped to 0 .. 2. */
int sanitiseHeightChoice (const juce::var& value);

/** Window size at a scale for a base height; both sides rounded to nearest, halves to even. */
juce::Point<int> windowSize (float scale, float baseHeight);

/** Sets size limits, base size and scale range for a base height; no aspect ratio. */
void configureConstrainer (EditorBoundsConstrainer& constrainer, float baseHeight);

/** The largest scale in whole percent, within the range of "SCALE FACTOR", whose window fits inside
    the given size on both sides; the smallest scale where none fits. */
float scaleForWindowSize (juce::Point<int> size, float baseHeight);

/** Where the main view sits in the design space: below the menu bar and the open snapshot panel. */
juce::Rectangle<int> mainViewBoundsFor (bool snapshotPanelOpen);

/** Where each part of the editor lies, in editor pixels. Every edge is a design edge scaled and
    rounded to nearest (halves to even), so neighbours meet without gap or overlap, every part
    spans the width of the scale's window, and nothing ends past the editor: what the editor has
    beyond the scale's window is its background. */
struct Geometry
{
    juce::Rectangle<int> content; // the scale's window, cut to the editor
    juce::Rectangle<int> menuBar, snapshotPanel, mainView;
    juce::Rectangle<int> analyser; // also while it is hidden: where it would lie
    juce::Rectangle<int> resizeCorner;
};

Geometry geometry (float scale, bool snapshotPanelOpen, bool analyserShown, int heightChoice, juce::Point<int> editorSize);

/** The transform that shows a child of the design space with `designBounds` exactly on
    `pixels`: its bounds in the editor are then `pixels`. */
juce::AffineTransform designToPixels (juce::Rectangle<int> designBounds, juce::Rectangle<int> pixels);

/** The analyser view's place and drawing settings for the current editor size. */
struct AnalyserGeometry
{
    juce::Rectangle<int> bounds;
    int edgeFadeDepth = 0; // 0 or less: no edge fade (display mode 0)
    float inStrokeWidth = 0.0f;
    float outStrokeWidth = 0.0f;
};

AnalyserGeometry analyserGeometry (float scale, juce::Rectangle<int> bounds);

/** The resize corner's square at the bottom-right of the scale's window. */
juce::Rectangle<int> resizeCornerBounds (float scale, juce::Rectangle<int> content);
} // namespace EditorLayout

} // namespace qvtolm
