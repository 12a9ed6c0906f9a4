#include "hardware/HidAutomatableParameter.h"

namespace juce
{

HidAutomatableParameter::HidAutomatableParameter (QvParamsManager& managerToUse, int indexToUse, FromHidConverter fromHidToUse,
                                                  ToHidConverter toHidToUse, ReportWriter writerToUse)
    : manager (managerToUse)
    , index (indexToUse)
    , fromHid (std::move (fromHidToUse))
    , toHid (std::move (toHidToUse))
    , writer (std::move (writerToUse))
    , clock ([]
             { return Time::currentTimeMillis(); })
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

void HidAutomatableParameter::parameterValueChanged (int, float value)
{
    if (value == lastValue)
        return;

    lastValue = value;
    const auto code = normalise (toHid (value));

    if (code == TolmEqHidCodes::noCode)
        return;

    // While a code is awaited the unit may yet take it, so a change back to what the unit held
    // before must be sent as well; otherwise the unit would stay at the awaited code.
    const auto awaited = awaitedCode.load();
    const bool differsFromAwaited = awaited != TolmEqHidCodes::noCode && code != awaited;

    if (code != unitCode.load() || differsFromAwaited)
    {
        pendingCode.exchange (code);
        sendFlag.exchange (true);
    }
}

void HidAutomatableParameter::setPendingFromValue (float value)
{
    const auto code = normalise (toHid (value));

    if (code == TolmEqHidCodes::noCode)
        return;

    pendingCode.exchange (code);
    sendFlag.exchange (true);
}

bool HidAutomatableParameter::writePendingValue (uint8* payload)
{
    if (!sendFlag.exchange (false))
        return false;

    const auto code = pendingCode.load();
    writer (payload, code);
    awaitedCode.exchange (code);
    startTimer (echoTimer, echoTimeoutMs);
    return true;
}

void HidAutomatableParameter::hardwareValueReceived (int code)
{
    if (code == unitCode.load())
        return;

    const auto awaited = awaitedCode.load();

    if (awaited == TolmEqHidCodes::noCode)
    {
        unitCode.exchange (code);
        receivedCode.exchange (code);
        triggerAsyncUpdate();
        return;
    }

    if (code == awaited)
    {
        stopTimer (echoTimer);
        unitCode.exchange (code);
        // Only the echoed code is cleared; a newer one sent meanwhile stays awaited.
        auto expected = awaited;
        awaitedCode.compare_exchange_strong (expected, TolmEqHidCodes::noCode);
    }

    else
    {
        // Any other code while one is awaited is not applied, but it is what the unit holds:
        // the echo timer then sends the awaited code again until the unit shows it.
        unitCode.exchange (code);
    }
}

void HidAutomatableParameter::handleAsyncUpdate()
{
    stopTimer (gestureTimer);
    const auto now = clock();
    int64 interval = singleChangeGestureMs;

    if (!gestureOpen)
    {
        gestureOpen = true;
        manager.beginParameterGesture (this, index);
    }
    else
    {
        // In 64 bits and clamped: a clock that jumps either way still gives a sane interval.
        const auto spacing = jlimit ((int64) 0, (int64) maxGestureMs, now - lastChangeTime);
        interval = jlimit ((int64) minGestureMs, (int64) maxGestureMs, 3 * spacing);
    }

    lastChangeTime = now;
    startTimer (gestureTimer, (int) interval);

    const auto code = receivedCode.load();
    if (code == TolmEqHidCodes::noCode)
        return;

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

    if (awaited == TolmEqHidCodes::noCode || awaited == unitCode.load())
    {
        stopTimer (echoTimer);
        awaitedCode.exchange (TolmEqHidCodes::noCode);

        // A newer code that waits to be sent is kept; only a stale copy of what the unit holds
        // is dropped.
        if (pendingCode.load() == unitCode.load())
            sendFlag.exchange (false);
        return;
    }

    if (!sendFlag.load())
    {
        pendingCode.exchange (awaited);
        sendFlag.exchange (true);
    }
}

} // namespace juce
