#pragma once

#include "analyser/AnalysisEngine.h"
#include "core/CommandManager.h"
#include "hardware/HardwareManager.h"
#include "hardware/UnitBridge.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvtolm
{

/** What the editor and its menu bar reach of the plug-in instance they belong to, so that they
    need not know the instance itself. Message thread only. */
class EditorContext
{
public:
    virtual ~EditorContext() = default;

    /** The processor the editor edits. */
    virtual juce::AudioProcessor& getProcessor() = 0;

    /** The instance's command queue. */
    virtual CommandManager& getCommandQueue() = 0;

    /** The analyser engine and its taps: the audio as it arrives, and after the output filter. */
    virtual AnalysisEngine& getAnalysisEngine() = 0;
    virtual int getTapIn() const = 0;
    virtual int getTapOut() const = 0;

    /** The shared hardware manager; nullptr when there is none. */
    virtual HardwareManager* getHardwareManager() const noexcept = 0;

    /** The link to a unit; nullptr while there is none. */
    virtual UnitBridge* getBridge() const noexcept = 0;

    /** The device selector's choice. */
    virtual void connectToDevice (juce::int64 serialNumber) = 0;
    virtual void disconnectFromDevice() = 0;
};

} // namespace qvtolm
