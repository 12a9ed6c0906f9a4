#pragma once

#include "core/CommandManager.h"
#include "core/QvParamsManager.h"
#include "core/TolmEqParameterIndices.h"

/** The product's parameter model: the 13 automatable parameters and 29 non-automatable values
    of the equaliser, their host parameters, and the commands that act on them. */
class TolmEqParamsManager : public juce::QvParamsManager,
                            public juce::CommandListener,
                            public juce::AsyncUpdater
{
public:
    explicit TolmEqParamsManager (juce::AudioProcessor* owner);
    ~TolmEqParamsManager() override;

    void setAutomatableValue (AutomatableParamListener* source, int index, float value) override;
    void beginParameterGesture (AutomatableParamListener* source, int index) override;
    void endParameterGesture (AutomatableParamListener* source, int index) override;
    void setNonAutomatableValue (NonAutomatableParamListener* source, int index, juce::var value) override;

    bool commandReceived (const juce::QvCommand& command) override;
    void handleAsyncUpdate() override;

    /** Parameters 0..11 to their defaults, each within its own gesture; SNAPSHOT is left alone. */
    void resetToDefaults();

    static juce::String getParameterName (int index);
    static juce::StringArray getParameterChoices (int index);
    static juce::NormalisableRange<float> getParameterRange (int index);
    static double getParameterDefault (int index);
    static juce::String getNonAutomatableName (int index);
    static juce::var getNonAutomatableDefault (int index);

private:
    juce::AudioProcessor* owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmEqParamsManager)
};
