#pragma once

#include "core/QvParamsManager.h"
#include "hardware/HidValueCodes.h"
#include <atomic>

namespace juce
{

/** The link of one automatable parameter to its code in the unit's reports. A parameter change
    becomes a pending code for the next answer; a code sent is awaited until the unit echoes it
    and sent again every second until then; a code the unit reports becomes a parameter change
    inside a change gesture.

    Threads: parameterValueChanged, handleAsyncUpdate, timerCallback, construction and
    destruction on the message thread; writePendingValue and hardwareValueReceived on the
    hardware thread. The codes and the send flag are atomics (the send flag hands a code to
    the hardware thread, the async update hands one back); last value, gesture state and
    change time belong to the message thread. */
class HidAutomatableParameter : public QvParamsManager::AutomatableParamListener,
                                public AsyncUpdater,
                                public MultiTimer
{
public:
    using FromHidConverter = TolmEqHidCodes::FromHidConverter;
    using ToHidConverter = TolmEqHidCodes::ToHidConverter;
    using ReportWriter = TolmEqHidCodes::ReportWriter;
    using Clock = std::function<int64()>;

    enum TimerIds : int
    {
        gestureTimer = 0,
        echoTimer = 1
    };

    static constexpr int echoTimeoutMs = 1000;
    static constexpr int singleChangeGestureMs = 300;
    static constexpr int minGestureMs = 100;
    static constexpr int maxGestureMs = 1000;

    HidAutomatableParameter (QvParamsManager& manager, int index, FromHidConverter fromHid, ToHidConverter toHid, ReportWriter writer);

    /** Ends a gesture it still holds open, stops its timers and cancels a pending update. */
    ~HidAutomatableParameter() override;

    void parameterValueChanged (int index, float value) override;

    /** Hardware thread: writes the pending code into the answer payload when one waits. */
    bool writePendingValue (uint8* payload);

    /** Hardware thread: a code read from the unit's input report. */
    void hardwareValueReceived (int code);

    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;

    /** Queues the code of the value without comparing it with what the unit holds. */
    void setPendingFromValue (float value);

    /** Milliseconds for the gesture spacing; wall-clock time unless replaced (tests). */
    void setClock (Clock newClock) { clock = std::move (newClock); }

    int getIndex() const noexcept { return index; }
    int getUnitCode() const noexcept { return unitCode.load(); }
    int getPendingCode() const noexcept { return pendingCode.load(); }
    int getAwaitedCode() const noexcept { return awaitedCode.load(); }
    bool isSendPending() const noexcept { return sendFlag.load(); }
    bool isGestureOpen() const noexcept { return gestureOpen; }

private:
    /** A code as it travels: one byte, or none. */
    static int normalise (int code) noexcept { return code < 0 ? TolmEqHidCodes::noCode : (code & 0xFF); }

    QvParamsManager& manager;
    const int index;

    std::atomic<int32> unitCode{TolmEqHidCodes::noCode};
    std::atomic<int32> receivedCode{TolmEqHidCodes::noCode};
    std::atomic<int32> pendingCode{TolmEqHidCodes::noCode};
    std::atomic<int32> awaitedCode{TolmEqHidCodes::noCode};
    std::atomic<bool> sendFlag{false};

    // No parameter takes NaN, so the first change is always seen as a change.
    float lastValue = std::numeric_limits<float>::quiet_NaN();
    bool gestureOpen = false;
    int64 lastChangeTime = 0;

    FromHidConverter fromHid;
    ToHidConverter toHid;
    ReportWriter writer;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidAutomatableParameter)
};

} // namespace juce
