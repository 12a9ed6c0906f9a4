#include "PluginHost.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The test thread is the host's message thread for the whole run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    qvhost::shutdownHost();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
