#pragma once

#include "core/EqualiserParamsManager.h"
#include "support/NullProcessor.h"

namespace qvtest
{
/** The product's parameter model on a bare processor, for tests that need no plug-in instance.
    The processor owns the host parameters, as the plug-in instance does. */
struct StandaloneParamsModel
{
    using NullProcessor = qvtest::NullProcessor;

    StandaloneParamsModel()
    {
        for (int i = 0; i < model.getNumAutomatableParameters(); ++i)
            processor.addParameter (model.getHostParameter (i));
    }

    NullProcessor processor;
    qvtolm::EqualiserParamsManager model{&processor};
};
} // namespace qvtest
