#pragma once

#include <functional>
#include <juce_events/juce_events.h>

namespace qvtest
{
/** Runs the message loop for a while, so async updates and posted messages are delivered. */
void pumpMessages (int milliseconds = 20);

/** Runs the message loop until the condition holds or the timeout passes; returns the condition. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);
} // namespace qvtest
