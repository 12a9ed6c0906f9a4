#pragma once

namespace qvtolm
{

// The one source of the procedural grain in the rendered images. It is the C library's rand
// (never seeded) unless replaced; tests replace it to make renders repeatable.
namespace RenderNoise
{
using Source = int (*)();

// A non-negative pseudo-random number from the current source.
int next();

// Replaces the source; nullptr restores rand. Message thread only, like the renderers.
void setSource (Source source);
} // namespace RenderNoise

} // namespace qvtolm
