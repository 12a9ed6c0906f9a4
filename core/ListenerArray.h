#pragma once

#include <juce_core/juce_core.h>

namespace qvtolm
{

/** The listeners of one event, in the order they were added, each at most once.

    A listener may add or remove listeners (itself included) from inside a call: every listener
    that is in the list when a call starts and still in it when its turn comes is called exactly
    once, and a removed one is not called after its removal. One added during an oldest-first
    call is called in that call too (it goes last); a newest-first call passes over it. Calls may
    nest. Nothing here allocates except add.

    Not locked: the owner guards it (one thread, or the owner's lock around every use), and it
    must outlive its calls. Unlike juce::ListenerList, which calls the newest listener first,
    calls go in the order of adding. */
template <typename ListenerType>
class ListenerArray
{
public:
    ListenerArray() = default;

    /** Null and a listener already present are ignored. */
    void add (ListenerType* listener)
    {
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void remove (ListenerType* listener)
    {
        const auto index = listeners.indexOf (listener);

        if (index < 0)
            return;

        listeners.remove (index);

        for (auto* pass = passes; pass != nullptr; pass = pass->outer)
            if (index < pass->position || (pass->forward && index == pass->position))
                --pass->position;
    }

    void clear()
    {
        listeners.clear();

        for (auto* pass = passes; pass != nullptr; pass = pass->outer)
            pass->position = pass->forward ? -1 : 0;
    }

    int size() const noexcept { return listeners.size(); }
    bool isEmpty() const noexcept { return listeners.isEmpty(); }
    bool contains (ListenerType* listener) const noexcept { return listeners.contains (listener); }

    /** Calls every listener, oldest first. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        callExcluding (nullptr, callback);
    }

    /** Calls every listener but the excluded one (a change is not told back to its source). */
    template <typename Callback>
    void callExcluding (const ListenerType* excluded, Callback&& callback)
    {
        Pass pass (*this, true);

        while (auto* listener = pass.next())
            if (listener != excluded)
                callback (*listener);
    }

    /** Calls the listeners newest first until one returns true; returns whether one did. */
    template <typename Callback>
    bool callNewestFirstUntil (Callback&& callback)
    {
        Pass pass (*this, false);

        while (auto* listener = pass.next())
            if (callback (*listener))
                return true;

        return false;
    }

private:
    /** One running call: position is the index of the listener called last. A removal below it
        moves it down; so does the removal of that listener itself in an oldest-first call, whose
        next listener then sits at its place. */
    struct Pass
    {
        Pass (ListenerArray& owner, bool forwardToUse)
            : list (owner)
            , outer (owner.passes)
            , position (forwardToUse ? -1 : owner.listeners.size())
            , forward (forwardToUse)
        {
            owner.passes = this;
        }

        ~Pass() { list.passes = outer; }

        ListenerType* next()
        {
            if (forward)
                return ++position < list.listeners.size() ? list.listeners.getUnchecked (position) : nullptr;

            --position;
            return juce::isPositiveAndBelow (position, list.listeners.size()) ? list.listeners.getUnchecked (position) : nullptr;
        }

        ListenerArray& list;
        Pass* outer;
        int position;
        const bool forward;

        JUCE_DECLARE_NON_COPYABLE (Pass)
    };

    juce::Array<ListenerType*> listeners;
    Pass* passes = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ListenerArray)
};

} // namespace qvtolm
