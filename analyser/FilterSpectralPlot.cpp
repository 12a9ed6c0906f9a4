/*
 * Turns the equaliser's knob and switch values into component values of a circuit model and keeps
 * the circuit's response as a curve in dB. A parameter change is mapped through tapers and tables,
 * dropped if it changes nothing, and otherwise written to the model before the curve is
 * recomputed. Size and rate changes refill the frequency table first. A size, rate or recompute
 * request from a thread that may not touch the buffers waits in atomics until handleAsyncUpdate
 * applies it on the message thread.
 */
#include "analyser/FilterSpectralPlot.h"
#include "core/ParameterIndices.h"

#include <cmath>

namespace qvtolm
{

namespace
{
constexpr int followedParameters[] = {
    Param::engage,
    Param::loCut,
    Param::loBoost,
    Param::loHz,
    Param::hiCut,
    Param::hiCutKHz,
    Param::hiBoost,
    Param::hiBoostKHz,
    Param::hiBoostCurve,
    Param::gain,
};

// Knob tapers by position in tenths (0..100): the low controls are linear up to 7.9 and then
// steepen; the high-boost curve and level controls are linear over fewer and more steps.
constexpr int loTaperTop[] = {84, 89, 94, 99, 108, 111, 117, 124, 131, 138, 146, 155, 164, 173, 183, 193, 204, 216, 228, 241, 255};

// k must be 0..100: the table's 21 entries serve 80..100, so 79 gives 79, 80 jumps to 84 and 100
// gives 255.
int loTaper (int k)
{
    return k < 80 ? k : loTaperTop[k - 80];
}

int curveTaper (int k)
{
    // Adding 50 before the integer division rounds to nearest: 50 gives 8400 / 100 = 84, and 100
    // gives 167.
    return (167 * k + 50) / 100;
}

int levelTaper (int k)
{
    return (255 * k + 50) / 100;
}

float tapered (int taperValue)
{
    // The added 1 keeps the resistance above zero at position 0; the top taper value 255 gives
    // 19891 ohms.
    return (float) (taperValue * 78 + 1);
}

// The knob position in tenths, taken to the nearest end outside 0..10.
int knobPosition (float value)
{
    return (int) juce::jlimit (0.0f, 100.0f, std::round (value * 10.0f));
}

// The choice index; -1 (no choice) for a value too large to be one.
int choiceIndex (float value)
{
    return std::abs (value) < 1000.0f ? (int) std::round (value) : -1;
}

// HI CUT is a switch of 28 steps on a knob: the nearest of the positions floor(j * 100 / 27),
// the first one winning a tie.
int hiCutStep (float value)
{
    const float tenths = juce::jlimit (0.0f, 100.0f, value * 10.0f);
    float bestDistance = 1000.0f;
    int best = 0;

    for (int j = 0; j <= 27; ++j)
    {
        // The inner division is on integers, so the positions are whole tenths: a value of 5.0 is
        // 50 tenths, lies 2 from step 13 (48) and 1 from step 14 (51), and gives 14.
        const float distance = std::abs (tenths - (float) (j * 100 / 27));

        // The strict comparison keeps the lower step when two are equally near, as 49.5 is to 48
        // and 51.
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = j;
        }
    }

    return best;
}

struct LoHzValues
{
    float e11, e13;
};

constexpr LoHzValues loHzValues[] = {{47e-9f, 1e-6f}, {22e-9f, 470e-9f}, {10e-9f, 220e-9f}, {7.8e-9f, 150e-9f}};

struct HiBoostKHzValues
{
    float capacitance, inductance;
};

// Each pair sets the resonance of the series capacitor and inductor, E2 and E3: about 3.2 kHz for
// the first row and about 34 kHz for the last.
constexpr HiBoostKHzValues hiBoostKHzValues[] = {
    {14.4e-9f, 0.175f},
    {14.4e-9f, 0.1f},
    {10.4e-9f, 0.1f},
    {8.2e-9f, 0.1f},
    {8.2e-9f, 0.05f},
    {4.9e-9f, 0.05f},
    {3.2e-9f, 0.05f},
    {2.2e-9f, 0.05f},
    {1e-9f, 0.05f},
    {1e-9f, 0.022f},
};
} // namespace

FilterSpectralPlot::FilterSpectralPlot (ParamsManager& managerToUse)
    : manager (managerToUse)
{
    // Each registration applies the current value, so the circuit starts in the current setting.
    for (auto index : followedParameters)
        manager.addAutomatableListener (this, index, false);

    // Until here hasBuffers is false, so the registrations above set the model without computing a
    // curve. The first curve is made here, on whichever thread constructs the plot.
    applyNumPoints (defaultNumPoints);
}

FilterSpectralPlot::~FilterSpectralPlot()
{
    cancelPendingUpdate();

    for (auto index : followedParameters)
        manager.removeAutomatableListener (this, index);
}

// Callers often pass the derived resistance or capacitance instead of the raw value: loBoost at
// 5.01 and 5.02 both give position 50 and 3901 ohms, so the second causes no recompute. An empty
// slot counts as different, so a parameter's first value is taken even if it is 0.
bool FilterSpectralPlot::takeNewValue (int index, float value)
{
    auto& last = lastApplied[(size_t) index];

    if (last.has_value() && *last == value)
        return false;

    last = value;
    return true;
}

void FilterSpectralPlot::parameterValueChanged (int index, float value)
{
    // A value that is not a number has no setting to stand for.
    if (std::isnan (value))
        return;

    switch (index)
    {
        case Param::engage:
            // Engaging only opens or closes getMagnitudeDb; the curve does not depend on it, so
            // this case returns before recomputeCurve.
            if (takeNewValue (index, value))
                valid = value > 0.5f;
            return;

        case Param::loBoost:
        {
            const float r = tapered (loTaper (knobPosition (value)));
            if (!takeNewValue (index, r))
                return;
            model.setElementValue (14, r);
            break;
        }

        case Param::loCut:
        {
            const float r = (float) (loTaper (knobPosition (value)) * 780 + 1);
            if (!takeNewValue (index, r))
                return;
            model.setElementValue (10, r);
            break;
        }

        case Param::loHz:
        {
            if (!takeNewValue (index, value))
                return;
            const int n = choiceIndex (value);
            if (juce::isPositiveAndBelow (n, (int) std::size (loHzValues)))
            {
                model.setElementValue (11, loHzValues[n].e11);
                model.setElementValue (13, loHzValues[n].e13);
            }
            break;
        }

        case Param::hiBoostCurve:
        {
            const float r = tapered (curveTaper (knobPosition (value)));
            if (!takeNewValue (index, r))
                return;
            model.setElementValue (4, r);
            break;
        }

        case Param::hiBoost:
        {
            // One control of 20002 ohms in two parts.
            const float r = tapered (levelTaper (knobPosition (value)));
            if (!takeNewValue (index, r))
                return;
            // The two parts add up to 20002 ohms at any position, so change them together: 5.0
            // gives 128 * 78 + 1 = 9985 for the lower part and 10017 for the upper.
            model.setElementValue (0, 20002.0f - r);
            model.setElementValue (1, r);
            break;
        }

        case Param::hiBoostKHz:
        {
            if (!takeNewValue (index, value))
                return;
            const int n = choiceIndex (value);
            if (juce::isPositiveAndBelow (n, (int) std::size (hiBoostKHzValues)))
            {
                model.setElementValue (2, hiBoostKHzValues[n].capacitance);
                model.setElementValue (3, hiBoostKHzValues[n].inductance);
            }
            break;
        }

        case Param::hiCut:
        {
            // One control of 2108 ohms in two parts.
            const float r = (float) ((27 - hiCutStep (value)) * 78 + 1);
            if (!takeNewValue (index, r))
                return;
            model.setElementValue (6, r);
            model.setElementValue (7, 2108.0f - r);
            break;
        }

        case Param::hiCutKHz:
        {
            const int n = choiceIndex (value);
            const float c = n == 1 ? 44e-9f : n == 2 ? 22e-9f
                                                     : 127e-9f;
            if (!takeNewValue (index, c))
                return;
            model.setElementValue (9, c);
            break;
        }

        case Param::gain:
            // An infinite offset would leave no finite level anywhere.
            if (!std::isfinite (value) || !takeNewValue (index, value))
                return;
            gainOffset = value;
            break;

        default:
            return;
    }

    recomputeCurve();
}

double FilterSpectralPlot::getMagnitudeDb (int index) const
{
    if (!valid || !hasBuffers || index < 0 || index > lastIndex)
        return 0.0;

    return magnitudeBuffer[(size_t) index];
}

float FilterSpectralPlot::getAngularFrequency (int index) const
{
    return hasBuffers && juce::isPositiveAndBelow (index, numPoints) ? omegaBuffer[(size_t) index] : 0.0f;
}

bool FilterSpectralPlot::mayTouchBuffersHere() const
{
    // Without a message manager there is no message thread to keep apart from, so access is
    // allowed; a thread holding the message manager lock counts as the message thread.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread() || messageManager->currentThreadHasLockedMessageManager();
}

void FilterSpectralPlot::setNumPoints (int count)
{
    if (count < 1 || count > maxNumPoints)
        return;

    if (!mayTouchBuffersHere())
    {
        // Counts below 1 were rejected above, which leaves 0 free to mean that nothing is pending.
        // A later call before the update runs replaces the count.
        pendingNumPoints.store (count);
        triggerAsyncUpdate();
        return;
    }

    applyNumPoints (count);
}

void FilterSpectralPlot::setSampleRate (double rate)
{
    if (!std::isfinite (rate) || !(rate > 0.0) || rate > maxSampleRate)
        return;

    if (!mayTouchBuffersHere())
    {
        pendingSampleRate.store (rate);
        triggerAsyncUpdate();
        return;
    }

    applySampleRate (rate);
}

void FilterSpectralPlot::handleAsyncUpdate()
{
    // Exchange takes each request and clears it in one step, so one stored during this call is
    // kept for the next update.
    const double rate = pendingSampleRate.exchange (0.0);
    const int count = pendingNumPoints.exchange (0);
    const bool recompute = pendingRecompute.exchange (false);

    // The rate first, as the analyser gives them.
    if (rate > 0.0)
        applySampleRate (rate);

    // Applying a size or a rate already ends in recomputeCurve, so the bare recompute request
    // matters only when neither was pending.
    if (count > 0)
        applyNumPoints (count);
    else if (recompute && !(rate > 0.0))
        recomputeCurve();
}

void FilterSpectralPlot::applyNumPoints (int count)
{
    numPoints = count;
    lastIndex = count - 1;

    // The analyser's sizes all fit the first buffers, so its size changes allocate nothing.
    magnitudeBuffer.reserve ((size_t) juce::jmax (count, 8192));
    omegaBuffer.reserve ((size_t) juce::jmax (count, 8192));
    magnitudeBuffer.resize ((size_t) count);
    omegaBuffer.resize ((size_t) count);
    hasBuffers = true;
    // The table gets raw pointers into the vectors, which a resize can move, so this has to come
    // before the curve is computed.
    refillTable();
    recomputeCurve();
}

void FilterSpectralPlot::applySampleRate (double rate)
{
    sampleRate = rate;

    if (!hasBuffers)
        return;

    refillTable();
    recomputeCurve();
}

void FilterSpectralPlot::refillTable()
{
    table.fillFrequencyTable ((float) sampleRate, numPoints, magnitudeBuffer.data(), omegaBuffer.data());
}

void FilterSpectralPlot::recomputeCurve()
{
    if (!mayTouchBuffersHere())
    {
        pendingRecompute.store (true);
        triggerAsyncUpdate();
        return;
    }

    if (!hasBuffers)
        return;

    // However many changes arrive while deferred, refreshCurve later computes once.
    if (deferred)
    {
        curveDirty = true;
        return;
    }

    computeCurve();
}

bool FilterSpectralPlot::refreshCurve()
{
    if (!curveDirty || !hasBuffers)
        return false;

    computeCurve();
    return true;
}

void FilterSpectralPlot::computeCurve()
{
    curveDirty = false;
    table.setUnityResponse();
    table.evaluateResponse (model);
    table.responseToDecibels();
    // Added after the conversion to decibels, so the gain is a plain offset and not a factor.
    table.addGainToResponse (gainOffset);
    ++numRecomputations;
}

std::unique_ptr<FilterSpectralPlot> makeFilterSpectralPlot (ParamsManager& manager)
{
    return std::make_unique<FilterSpectralPlot> (manager);
}

} // namespace qvtolm
