#pragma once

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <string>

namespace qvhost
{
enum class Format
{
    vst3,
    lv2
};

std::string formatName (Format format);

/** The built bundle of a format, as the build put it. */
juce::File bundleOf (Format format);

/** What identifies the built plug-in among all a scan finds: the LV2 URI, or the VST3 bundle's path. */
juce::String identityOf (Format format);

/** Scans with the format's own scanner, as a host's plug-in manager does, and returns the built
    plug-in among what it found; null (and why in error) when the scan did not find it. */
std::unique_ptr<juce::PluginDescription> findPlugin (Format format, juce::String& error);

/** A fresh instance of the built plug-in, loaded through JUCE's hosting of that format; null when
    loading fails (the error message is written to error). */
std::unique_ptr<juce::AudioPluginInstance> createInstance (Format format, double sampleRate, int blockSize,
                                                           juce::String& error);

/** The hosted parameter shown under this name; null when there is none. */
juce::AudioProcessorParameter* findParameter (const juce::AudioPluginInstance& instance, const juce::String& name);

/** Lets the host's message loop run, so deferred work on the host side is delivered. */
void pumpHostMessages (int milliseconds);

/** Repeats step (pumping the host's message loop in between) until it returns true or the timeout
    passes. Plug-ins run their own message thread when the host gives them no run loop, so their
    deferred work lands at an unknown moment; the timeout only bounds a failing test. */
bool repeatUntil (const std::function<bool()>& step, int timeoutMilliseconds = 5000);

/** Lets go of the formats (and the modules they loaded); call before JUCE shuts down. */
void shutdownHost();

/** Number of threads of this process right now. */
int countProcessThreads();
} // namespace qvhost
