#include "../support/XErrorHandling.h"
#include "PluginHost.h"
#include "ScopedXvfb.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** Gives this process a home directory of its own for its whole life. JUCE's LV2 hosting always
    searches ~/.lv2 and keeps the first bundle of a URI, so with the plug-in installed there the
    tests would load the installed copy instead of the bundles of this build. */
class PrivateHome
{
public:
    PrivateHome()
    {
        const auto* previous = std::getenv ("HOME");

        // An X display named by the caller may need the caller's authority file.
        if (previous != nullptr && std::getenv ("DISPLAY") != nullptr && std::getenv ("XAUTHORITY") == nullptr)
            setenv ("XAUTHORITY", (std::string (previous) + "/.Xauthority").c_str(), 1);

        char path[] = "/tmp/qvtolm-host-home-XXXXXX";
        if (mkdtemp (path) != nullptr)
        {
            directory = path;
            setenv ("HOME", path, 1);
        }
    }

    ~PrivateHome()
    {
        if (!directory.empty())
            juce::File (directory).deleteRecursively();
    }

    bool isInPlace() const { return !directory.empty(); }

    /** Installs an LV2 bundle into this home's ~/.lv2, where JUCE's LV2 hosting finds it. */
    bool installLv2Bundle (const juce::File& bundle) const
    {
        const auto lv2 = juce::File (directory).getChildFile (".lv2");
        return bundle.isDirectory() && lv2.createDirectory() && bundle.copyDirectoryTo (lv2.getChildFile (bundle.getFileName()));
    }

private:
    std::string directory;
};
} // namespace

// The test thread is the host's message thread for the whole run.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    PrivateHome home;
    if (!home.isInPlace())
    {
        std::fprintf (stderr, "no private home directory could be made; the tests would load installed bundles\n");
        return 1;
    }

    // --lv2-bundle-in-home=<bundle> puts another plug-in where the LV2 hosting finds it.
    const juce::String bundleOption ("--lv2-bundle-in-home=");
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (!argument.startsWith (bundleOption))
            continue;

        const juce::File bundle (argument.fromFirstOccurrenceOf (bundleOption, false, false));
        if (!home.installLv2Bundle (bundle))
        {
            std::fprintf (stderr, "could not install %s into the private home\n", bundle.getFullPathName().toRawUTF8());
            return 1;
        }
    }

    // Tests that open hosted editors need an X server; without a display one is started here,
    // before JUCE opens its connection. Each test runs in a process of its own.
    std::unique_ptr<qvhost::ScopedXvfb> xvfb;
    const std::string filter = testing::GTEST_FLAG (filter);
    if (!qvhost::hasDisplay() && !testing::GTEST_FLAG (list_tests) && (filter == "*" || filter.find ("HostedEditor") != std::string::npos || filter.find ("Standalone") != std::string::npos))
        xvfb = std::make_unique<qvhost::ScopedXvfb>();

    qvtest::installXErrorHandlers();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
        qvhost::shutdownHost();
        juce::DeletedAtShutdown::deleteAll();
    }
    xvfb.reset();
    return result;
}
