#include "analyser/TolmeqFftAnalyserView.h"

#include "core/ParameterIndices.h"

#include <cmath>
#include <optional>

using namespace juce;

namespace
{
// The order in which the stored settings are applied.
constexpr int followedSettings[] = {
    qvtolm::NonAutomatableParam::analyserOnOff,
    qvtolm::NonAutomatableParam::analyserResolution,
    qvtolm::NonAutomatableParam::analyserSpeed,
    qvtolm::NonAutomatableParam::analyserFreeze,
    qvtolm::NonAutomatableParam::analyserSlope,
    qvtolm::NonAutomatableParam::analyserZoom,
    qvtolm::NonAutomatableParam::analyserChannel,
};

bool isNumber (const var& value)
{
    return value.isInt() || value.isInt64() || value.isBool() || value.isDouble();
}

// A whole number held to what an int can take; none for a value that is not finite.
std::optional<int> toInt (const var& value)
{
    const auto d = (double) value;
    if (!std::isfinite (d))
        return std::nullopt;
    return (int) jlimit (-1.0e9, 1.0e9, d);
}
} // namespace

TolmeqFftAnalyserView::TolmeqFftAnalyserView (QV_FFT_MultiProcessor& engine, qvtolm::ParamsManager& modelToUse)
    : QV_FFT_AnalyserView (engine)
    , model (modelToUse)
{
    for (auto index : followedSettings)
        model.addNonAutomatableListener (this, index, false);

    setCurvePlot (makeFilterSpectralPlot (model));
    getAnalyser().setTapMode (0, 2);
}

TolmeqFftAnalyserView::~TolmeqFftAnalyserView()
{
    for (auto index : followedSettings)
        model.removeNonAutomatableListener (this, index);
}

void TolmeqFftAnalyserView::nonAutomatableValueChanged (int index, var value)
{
    // Values that are not numbers (a damaged state) leave the setting as it is; a speed that is
    // not finite becomes the default, a slope or zoom that is not finite is ignored.
    if (!isNumber (value))
        return;

    switch (index)
    {
        case qvtolm::NonAutomatableParam::analyserResolution:
            if (const auto resolution = toInt (value))
                setResolution (*resolution);
            break;
        case qvtolm::NonAutomatableParam::analyserSpeed:
            setSpeed ((float) (double) value);
            break;
        case qvtolm::NonAutomatableParam::analyserSlope:
            setSlope ((float) (double) value);
            break;
        case qvtolm::NonAutomatableParam::analyserZoom:
            setZoom ((float) std::abs ((double) value));
            break;
        case qvtolm::NonAutomatableParam::analyserFreeze:
            setFreeze ((bool) value);
            break;
        case qvtolm::NonAutomatableParam::analyserOnOff:
            setAnalyserEnabled ((bool) value);
            break;
        case qvtolm::NonAutomatableParam::analyserChannel:
            if (const auto channel = toInt (value))
                setChannel (*channel);
            break;
        default:
            break;
    }
}
