/*
 * Has the factory build the model, then registers the model's host parameters with the
 * AudioProcessor, and offers subclasses help with teardown and with LV2 reporting.
 */
#include "core/QvPluginInstance.h"

namespace juce
{

QvPluginInstance::QvPluginInstance (const ModelFactory& createModel)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", AudioChannelSet::stereo(), true)
                          .withOutput ("Output", AudioChannelSet::stereo(), true))
{
    model = createModel (this);

    // Added in index order, so the host's numbering equals the model's. The AudioProcessor base
    // owns them from here and deletes them after the model is gone.
    for (int i = 0; i < model->getNumAutomatableParameters(); ++i)
        addParameter (model->getHostParameter (i));
}

// The product class's members are gone by now; the model goes last.
QvPluginInstance::~QvPluginInstance() = default;

void QvPluginInstance::holdMessageThreadForTeardown()
{
    auto* messageManager = MessageManager::getInstanceWithoutCreating();

    // Waits here until the message thread gives way; a repeated call keeps the lock it already
    // has.
    if (messageManager != nullptr && !messageManager->isThisTheMessageThread() && teardownLock == nullptr)
        teardownLock = std::make_unique<MessageManagerLock>();
}

void QvPluginInstance::reportParameterValuesToLv2Host()
{
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

} // namespace juce
