/*
 * Builds the model through the factory, passes its host parameters to the AudioProcessor, and
 * gives the derived class helpers for teardown and LV2 reporting.
 */
#include "core/PluginInstanceBase.h"

namespace qvtolm
{

PluginInstanceBase::PluginInstanceBase (const ModelFactory& createModel)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    model = createModel (this);

    // Added in model order, so host and model indices agree; addParameter takes ownership. The
    // factory must have registered them all by now.
    for (int i = 0; i < model->getNumAutomatableParameters(); ++i)
        addParameter (model->getHostParameter (i));
}

// The product class's members are gone by now; the model goes last.
PluginInstanceBase::~PluginInstanceBase() = default;

void PluginInstanceBase::holdMessageThreadForTeardown()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Held in a member so the lock outlasts this call; a second call keeps the first lock.
    if (messageManager != nullptr && !messageManager->isThisTheMessageThread() && teardownLock == nullptr)
        teardownLock = std::make_unique<juce::MessageManagerLock>();
}

void PluginInstanceBase::reportParameterValuesToLv2Host()
{
    if (wrapperType != wrapperType_LV2)
        return;

    // Only notifies listeners; the values themselves stay as they are.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

} // namespace qvtolm
