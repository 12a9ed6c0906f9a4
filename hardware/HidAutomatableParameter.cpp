#include "hardware/HidAutomatableParameter.h"

namespace qvtolm
{

HidAutomatableParameter::HidAutomatableParameter (ParamsManager& managerToUse, int indexToUse, FromHidConverter fromHidToUse,
                                                  ToHidConverter toHidToUse, ReportWriter writerToUse)
    : manager (managerToUse)
    , index (indexToUse)
    , fromHid (std::move (fromHidToUse))
    , toHid (std::move (toHidToUse))
    , writer (std::move (writerToUse))
    , clock ([]
             { return juce::Time::currentTimeMillis(); })
{
    // Make both timers now, so that the first start from the hardware thread allocates nothing.
    for (auto id : {gestureTimer, echoTimer})
    {
        startTimer (id, echoTimeoutMs);
        stopTimer (id);
    }
}

HidAutomatableParameter::~HidAutomatableParameter()
{
    stopTimer (gestureTimer);
    stopTimer (echoTimer);
    cancelPendingUpdate();

    // A gesture left open would keep the host's automation write open for good.
    if (gestureOpen)
    {
        gestureOpen = false;
        manager.endParameterGesture (this, index);
    }
}

void HidAutomatableParameter::setValueRange (const juce::NormalisableRange<float>& range)
{
    valueRange = range;
    hasValueRange = true;
}

int HidAutomatableParameter::codeOf (float value) const
{
    if (!std::isfinite (value))
        return HidValueCodes::noCode;

    // The step the host shows: the unit is set to the code of exactly that value.
    return normalise (toHid (hasValueRange ? valueRange.snapToLegalValue (value) : value));
}

bool HidAutomatableParameter::isSettingCode (int code) const
{
    if (code < 0)
        return false;

    if (!hasValueRange)
        return true;

    const auto value = fromHid (code);
    return std::isfinite (value) && value >= valueRange.start && value <= valueRange.end;
}

void HidAutomatableParameter::queueCode (int code)
{
    outgoingCode.exchange (code);

    // Counted after it is queued: a unit code taken before this count saw the queue as it was
    // before, and is older than this change.
    queuedChanges.fetch_add (1);
}

void HidAutomatableParameter::parameterValueChanged (int, float value)
{
    if (value == lastValue)
        return;

    lastValue = value;
    const auto code = codeOf (value);

    if (code == HidValueCodes::noCode)
        return;

    // Read in this order: the hardware thread marks a code awaited before it takes it off the
    // queue, and records what the unit holds before it clears the awaited code. Only with
    // nothing queued or in flight is "the unit holds it already" the whole truth; otherwise
    // the newest code goes out, even one the unit held before.
    const bool queued = outgoingCode.load() != HidValueCodes::noCode;
    const bool inFlight = awaitedCode.load() != HidValueCodes::noCode;

    if (!queued && !inFlight && code == unitCode.load())
        return;

    queueCode (code);
}

void HidAutomatableParameter::setPendingFromValue (float value)
{
    const auto code = codeOf (value);

    if (code == HidValueCodes::noCode)
        return;

    lastValue = value;
    queueCode (code);
}

bool HidAutomatableParameter::writePendingValue (juce::uint8* payload)
{
    auto code = outgoingCode.load();

    // Awaited before it leaves the queue, so that the message thread always finds it in one of
    // the two.
    for (;;)
    {
        if (code == HidValueCodes::noCode)
            return false;

        awaitedCode.exchange (code);

        if (outgoingCode.compare_exchange_weak (code, HidValueCodes::noCode))
            break;
    }

    writer (payload, code);
    startTimer (echoTimer, echoTimeoutMs);
    return true;
}

void HidAutomatableParameter::hardwareValueReceived (int code)
{
    const auto awaited = awaitedCode.load();

    // Checked first: a code sent that the unit already held is confirmed by its next report
    // rather than a second later by the echo timer.
    if (awaited != HidValueCodes::noCode && code == awaited)
    {
        stopTimer (echoTimer);
        unitCode.exchange (code);
        // Only the echoed code is cleared; a newer one sent meanwhile stays awaited.
        auto expected = awaited;
        awaitedCode.compare_exchange_strong (expected, HidValueCodes::noCode);
        return;
    }

    if (code == unitCode.load() || !isSettingCode (code))
        return;

    if (awaited == HidValueCodes::noCode)
    {
        unitCode.exchange (code);
        receivedCode.exchange (packReceived (code, queuedChanges.load()));

        // The knob turn is newer than a code only queued: that code is not sent.
        outgoingCode.exchange (HidValueCodes::noCode);
        triggerAsyncUpdate();
        return;
    }

    // Any other code while one is awaited is not applied, but it is what the unit holds: the
    // echo timer then sends the awaited code again until the unit shows it.
    unitCode.exchange (code);
}

void HidAutomatableParameter::handleAsyncUpdate()
{
    const auto received = receivedCode.exchange (packReceived (HidValueCodes::noCode, 0));
    const auto code = (int) (juce::int32) (juce::uint32) (received & 0xFFFFFFFF);

    if (code == HidValueCodes::noCode)
        return;

    if ((juce::uint32) (received >> 32) != queuedChanges.load())
    {
        // A change of the plug-in was queued after this code came: it is the newer one. The
        // unit's code may have dropped it from the queue, so it is queued again.
        const auto newest = codeOf (lastValue);
        if (newest != HidValueCodes::noCode)
            queueCode (newest);
        return;
    }

    stopTimer (gestureTimer);
    const auto now = clock();
    juce::int64 interval = singleChangeGestureMs;

    if (!gestureOpen)
    {
        gestureOpen = true;
        manager.beginParameterGesture (this, index);
    }
    else
    {
        // In 64 bits and clamped: a clock that jumps either way still gives a sane interval.
        const auto spacing = juce::jlimit ((juce::int64) 0, (juce::int64) maxGestureMs, now - lastChangeTime);
        interval = juce::jlimit ((juce::int64) minGestureMs, (juce::int64) maxGestureMs, 3 * spacing);
    }

    lastChangeTime = now;
    startTimer (gestureTimer, (int) interval);

    lastValue = fromHid (code);
    manager.setAutomatableValue (this, index, lastValue);
}

void HidAutomatableParameter::timerCallback (int timerId)
{
    if (timerId == gestureTimer)
    {
        stopTimer (gestureTimer);

        if (gestureOpen)
        {
            gestureOpen = false;
            manager.endParameterGesture (this, index);
        }
        return;
    }

    if (timerId != echoTimer)
        return;

    const auto awaited = awaitedCode.load();

    if (awaited == HidValueCodes::noCode || awaited == unitCode.load())
    {
        // A code still queued is kept: it is newer than what was awaited.
        stopTimer (echoTimer);
        auto expected = awaited;
        awaitedCode.compare_exchange_strong (expected, HidValueCodes::noCode);
        return;
    }

    // Sent again, unless a newer code already waits.
    auto none = HidValueCodes::noCode;
    outgoingCode.compare_exchange_strong (none, awaited);
}

} // namespace qvtolm
