#include "support/XErrorHandling.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The test thread is JUCE's message thread for the whole run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    qvtest::installXErrorHandlers();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
