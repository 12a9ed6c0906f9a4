#include "analyser/AnalyserPanel.h"

#include "core/ParameterIndices.h"

#include <cmath>
#include <optional>

namespace qvtolm
{

namespace
{
// The order in which the stored settings are applied.
constexpr int followedSettings[] = {
    NonAutomatableParam::analyserOnOff,
    NonAutomatableParam::analyserResolution,
    NonAutomatableParam::analyserSpeed,
    NonAutomatableParam::analyserFreeze,
    NonAutomatableParam::analyserSlope,
    NonAutomatableParam::analyserZoom,
    NonAutomatableParam::analyserChannel,
};

bool isNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isBool() || value.isDouble();
}

// A whole number held to what an int can take; none for a value that is not finite.
std::optional<int> toInt (const juce::var& value)
{
    const auto d = (double) value;
    if (!std::isfinite (d))
        return std::nullopt;
    return (int) juce::jlimit (-1.0e9, 1.0e9, d);
}
} // namespace

AnalyserPanel::AnalyserPanel (AnalysisEngine& engine, ParamsManager& modelToUse)
    : AnalyserView (engine)
    , model (modelToUse)
{
    for (auto index : followedSettings)
        model.addNonAutomatableListener (this, index, false);

    setCurvePlot (makeFilterSpectralPlot (model));
    getAnalyser().setTapMode (0, 2);
}

AnalyserPanel::~AnalyserPanel()
{
    for (auto index : followedSettings)
        model.removeNonAutomatableListener (this, index);
}

void AnalyserPanel::nonAutomatableValueChanged (int index, juce::var value)
{
    // Values that are not numbers (a damaged state) leave the setting as it is; a speed that is
    // not finite becomes the default, a slope or zoom that is not finite is ignored.
    if (!isNumber (value))
        return;

    switch (index)
    {
        case NonAutomatableParam::analyserResolution:
            if (const auto resolution = toInt (value))
                setResolution (*resolution);
            break;
        case NonAutomatableParam::analyserSpeed:
            setSpeed ((float) (double) value);
            break;
        case NonAutomatableParam::analyserSlope:
            setSlope ((float) (double) value);
            break;
        case NonAutomatableParam::analyserZoom:
            setZoom ((float) std::abs ((double) value));
            break;
        case NonAutomatableParam::analyserFreeze:
            setFreeze ((bool) value);
            break;
        case NonAutomatableParam::analyserOnOff:
            setAnalyserEnabled ((bool) value);
            break;
        case NonAutomatableParam::analyserChannel:
            if (const auto channel = toInt (value))
                setChannel (*channel);
            break;
        default:
            break;
    }
}

} // namespace qvtolm
