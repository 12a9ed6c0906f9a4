#include "../support/XErrorHandling.h"
#include "PluginHost.h"
#include "ScopedXvfb.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The test thread is the host's message thread for the whole run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Tests that open hosted editors need an X server; without a display one is started here,
    // before JUCE opens its connection. Each test runs in a process of its own.
    std::unique_ptr<qvhost::ScopedXvfb> xvfb;
    const std::string filter = testing::GTEST_FLAG (filter);
    if (!qvhost::hasDisplay() && !testing::GTEST_FLAG (list_tests) && (filter == "*" || filter.find ("HostedEditor") != std::string::npos))
        xvfb = std::make_unique<qvhost::ScopedXvfb>();

    qvtest::installXErrorHandlers();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    qvhost::shutdownHost();
    juce::DeletedAtShutdown::deleteAll();
    xvfb.reset();
    return result;
}
