#include "support/MessagePump.h"

namespace juce
{
// The product is built without modal loops, so MessageManager::runDispatchLoopUntil does not
// exist there; this is the platform's single-message dispatch that loop is made of.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace qvtest
{
void pumpMessages (int milliseconds)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());

    const auto end = juce::Time::currentTimeMillis() + milliseconds;

    for (;;)
    {
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

        if (juce::Time::currentTimeMillis() >= end)
            break;
    }
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();

        pumpMessages (2);
    }

    return true;
}
} // namespace qvtest
