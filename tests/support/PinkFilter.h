#pragma once

namespace qvtest
{
/** Turns white noise into pink with Paul Kellet's economy filter: close to -3 dB per octave over
    the audio band. The result is unscaled; callers choose their own level. */
struct PinkFilter
{
    float process (float white)
    {
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        return b0 + b1 + b2 + white * 0.1848f;
    }

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};
} // namespace qvtest
