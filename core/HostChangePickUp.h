#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

namespace qvtolm
{

class HostParameter;

/** Brings the host's parameter changes to the message thread. A host parameter's setValue, on
    any thread (the audio thread included), only stores its value and raises its flag, stamped in
    the order the flags were raised; nothing on that side locks, allocates or posts a message.
    The message thread delivers the raised flags in that order: on its next turn through an async
    update when the change was made on the message thread itself, otherwise at the next tick of a
    timer. The timer ticks every fastIntervalMs while changes come and backs off, doubling, to
    slowIntervalMs when none do; it cannot stop, as no thread that may raise a flag may start it.

    Threads: add while the model is built, on the host's thread of choice, while the first ticks
    may already run; deliverPending, shutDown and the ticks on the message thread (or with it
    held, as while an instance is restored or torn down); nextStamp and flagRaised on any. */
class HostChangePickUp : private juce::Timer,
                         private juce::AsyncUpdater
{
public:
    static constexpr int fastIntervalMs = 10;
    static constexpr int slowIntervalMs = 100;
    static constexpr int maxParameters = 64;

    HostChangePickUp() = default;
    ~HostChangePickUp() override;

    /** Construction time, in index order: the parameter raises its changes here from now on;
        the first one starts the timer. Parameters beyond maxParameters are not picked up. */
    void add (HostParameter& parameter);

    /** Any thread, lock-free: the stamp of a flag raised now. Never 0. */
    std::uint64_t nextStamp() noexcept { return stampCounter.fetch_add (1) + 1; }

    /** Any thread, lock-free: a parameter has raised its flag. */
    void flagRaised() noexcept;

    /** Delivers every raised change now, oldest first; true when there was one. */
    bool deliverPending();

    /** The model is going: no tick or update runs any more. */
    void shutDown();

    bool isTicking() const { return isTimerRunning(); }
    int getTickInterval() const { return getTimerInterval(); }

    /** One tick, as the timer gives it (tests). */
    void tick() { timerCallback(); }

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;

    // Fixed in size, so that adding never moves what a tick on the message thread reads.
    std::array<std::atomic<HostParameter*>, maxParameters> parameters{};
    std::atomic<int> numParameters{0};
    std::array<std::pair<std::uint64_t, HostParameter*>, maxParameters> raised{}; // the message thread's
    std::atomic<std::uint64_t> stampCounter{0};
    std::atomic<bool> anyRaised{false};
    // JUCE's own check of the message thread takes a lock; this one is learnt where no audio runs.
    std::atomic<juce::Thread::ThreadID> messageThread{nullptr};
    bool delivering = false;

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free, "stamps are taken on the audio thread");
    static_assert (std::atomic<juce::Thread::ThreadID>::is_always_lock_free, "read on the audio thread");

    JUCE_DECLARE_NON_COPYABLE (HostChangePickUp)
};

} // namespace qvtolm
