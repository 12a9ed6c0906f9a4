#include "core/QvPluginInstance.h"

namespace juce
{

QvPluginInstance::QvPluginInstance (const ModelFactory& createModel)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", AudioChannelSet::stereo(), true)
                          .withOutput ("Output", AudioChannelSet::stereo(), true))
{
    model = createModel (this);

    for (int i = 0; i < model->getNumAutomatableParameters(); ++i)
        addParameter (model->getHostParameter (i));
}

// The product class's members are gone by now; the model goes last.
QvPluginInstance::~QvPluginInstance() = default;

} // namespace juce
