/*
 * Loads the built plug-in as a host would and gives the tests helpers for waiting on it. A request
 * for an instance goes through createInstance, which scans with findPlugin when it has no
 * description yet and then asks the shared format manager to load it. The manager and the
 * descriptions found live in two file-level variables without a lock, filled on first use and
 * emptied by shutdownHost.
 */
#include "PluginHost.h"

#include <map>

namespace qvhost
{
namespace
{
// Kept until shutdownHost: the formats hold the loaded modules and the LV2 world.
std::unique_ptr<juce::AudioPluginFormatManager> formatManager;
std::map<Format, std::unique_ptr<juce::PluginDescription>> foundPlugins;

juce::AudioPluginFormatManager& formats()
{
    if (formatManager == nullptr)
    {
        formatManager = std::make_unique<juce::AudioPluginFormatManager>();
        // The manager takes ownership of the formats added to it.
        formatManager->addFormat (new juce::VST3PluginFormat());
        formatManager->addFormat (new juce::LV2PluginFormat());
    }
    return *formatManager;
}

juce::AudioPluginFormat* formatFor (Format format)
{
    const auto wanted = format == Format::vst3 ? juce::VST3PluginFormat::getFormatName()
                                               : juce::LV2PluginFormat::getFormatName();

    for (auto* f : formats().getFormats())
        if (f->getName() == wanted)
            return f;

    return nullptr;
}
} // namespace

std::string formatName (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

juce::File bundleOf (Format format)
{
    return juce::File (format == Format::vst3 ? QVTOLM_VST3_BUNDLE : QVTOLM_LV2_BUNDLE);
}

juce::String identityOf (Format format)
{
    return format == Format::vst3 ? bundleOf (format).getFullPathName() : juce::String (QVTOLM_LV2_URI);
}

std::unique_ptr<juce::PluginDescription> findPlugin (Format format, juce::String& error)
{
    auto* pluginFormat = formatFor (format);

    if (pluginFormat == nullptr)
    {
        error = "this host has no " + juce::String (formatName (format)) + " format";
        return {};
    }

    // The list is local and starts empty, so each call does a full scan.
    juce::KnownPluginList list;
    // The scanner searches folders for plug-ins, so it gets the bundle's parent: for
    // /out/VST3/A.vst3 that is /out/VST3.
    const juce::FileSearchPath searchPath (bundleOf (format).getParentDirectory().getFullPathName());
    juce::PluginDirectoryScanner scanner (list, *pluginFormat, searchPath, false, juce::File(), false);

    juce::String beingScanned;
    // The loop needs no body: each call scans one more file into list and returns false after the
    // last.
    while (scanner.scanNextFile (true, beingScanned))
    {
    }

    // The LV2 scan lists every plug-in of the system's folders too, in no order of ours.
    const auto wanted = identityOf (format);
    juce::StringArray others;
    for (const auto& type : list.getTypes())
    {
        if (type.pluginFormatName != pluginFormat->getName())
            continue;

        // A VST3 is identified by its path, so both sides are compared as files; the LV2 URI is
        // not a path and has to match as text.
        const auto matches = format == Format::vst3 ? juce::File (type.fileOrIdentifier) == juce::File (wanted)
                                                    : type.fileOrIdentifier == wanted;
        if (matches)
            return std::make_unique<juce::PluginDescription> (type);

        // Kept only for the error message, to show what the scan found instead.
        others.add (type.name + " (" + type.fileOrIdentifier + ")");
    }

    error = "the scan found no plug-in " + wanted + "; it found " + (others.isEmpty() ? juce::String ("nothing") : others.joinIntoString (", "));
    return {};
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (Format format, double sampleRate, int blockSize,
                                                           juce::String& error)
{
    // One scan per format is enough; hosts keep what they found in their plug-in list too.
    auto& description = foundPlugins[format];

    // A failed scan leaves the map entry null, so the next call for this format scans again; only
    // a success is remembered.
    if (description == nullptr)
        description = findPlugin (format, error);

    if (description == nullptr)
        return {};

    auto instance = formats().createPluginInstance (*description, sampleRate, blockSize, error);
    // Makes sure a null result comes with a reason, even when the format gave none.
    if (instance == nullptr && error.isEmpty())
        error = "the host could not create " + identityOf (format);
    return instance;
}

juce::AudioProcessorParameter* findParameter (const juce::AudioPluginInstance& instance, const juce::String& name)
{
    // The large length limit keeps long names from being cut before the comparison. The match is
    // exact, and the first parameter with the name wins.
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

void pumpHostMessages (int milliseconds)
{
    // JUCE runs this loop on the message thread only, so callers have to be on that thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool repeatUntil (const std::function<bool()>& step, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    // The step runs at least once, whatever the timeout, and a slow step can overrun it because
    // time is checked only after a failure. Started at 1000 with a timeout of 5000, a failure at
    // 6000 still gets another try, while one at 6001 gives up.
    while (!step())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pumpHostMessages (5);
    }

    return true;
}

void shutdownHost()
{
    // Delete all instances before this, since their code lives in the modules being let go. A
    // later createInstance would build a new manager and scan again.
    foundPlugins.clear();
    formatManager.reset();
}

int countProcessThreads()
{
    // Linux lists one directory per thread here, the calling thread included.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}
} // namespace qvhost
