#include "core/TolmEqParamsManager.h"
#include "core/QvDawParameter.h"

using namespace juce;

namespace
{
enum class Kind
{
    continuous,
    choice,
    boolean,
    snapshot
};

struct ParameterSpec
{
    const char* name;
    Kind kind;
};

constexpr ParameterSpec parameterSpecs[TolmEqParam::count] = {
    {"ENGAGE", Kind::boolean},
    {"LO BOOST", Kind::continuous},
    {"LO CUT", Kind::continuous},
    {"LO Hz", Kind::choice},
    {"HI BOOST CURVE", Kind::continuous},
    {"HI BOOST", Kind::continuous},
    {"HI BOOST KHz", Kind::choice},
    {"HI CUT", Kind::continuous},
    {"HI CUT KHz", Kind::choice},
    {"GAIN", Kind::continuous},
    {"HPF FREQUENCY", Kind::continuous},
    {"HPF ENGAGE", Kind::boolean},
    {"SNAPSHOT", Kind::snapshot},
};

constexpr const char* nonAutomatableNames[TolmEqNaParam::count] = {
    "IS CONNECTED",
    "CONNECTED DEV SN",
    "SHOULD BE CONNECTED",
    "SCALE FACTOR",
    "SNAPSHOT VISIBLE",
    "CAN UNDO",
    "CAN REDO",
    "CAN PASTE",
    "MOUSE OVER EDITOR",
    "SNAPSHOT ENGAGE",
    "SNAPSHOT LO BOOST",
    "SNAPSHOT LO CUT",
    "SNAPSHOT LO HZ",
    "SNAPSHOT BANDWIDTH",
    "SNAPSHOT HI BOOST",
    "SNAPSHOT HI BOOST KHZ",
    "SNAPSHOT HI CUT",
    "SNAPSHOT HI CUT KHZ",
    "SNAPSHOT GAIN",
    "SNAPSHOT HPF FREQ",
    "SNAPSHOT HPF ENGAGE",
    "ANALYSER RESOLUTION",
    "ANALYSER SPEED",
    "ANALYSER SLOPE",
    "ANALYSER ZOOM",
    "ANALYSER FREEZE",
    "ANALYSER ON/OFF",
    "ANALYSER CHANNEL",
    "ANALYSER HEIGHT",
};

// The continuous ranges step by the float 0.1.
constexpr float continuousStep = 0.1f;

AudioProcessorParameter* createHostParameter (QvParamsManager* model, int index)
{
    const String name (parameterSpecs[index].name);
    const auto defaultValue = TolmEqParamsManager::getParameterDefault (index);

    switch (parameterSpecs[index].kind)
    {
        case Kind::boolean:
            return new QvDawParameterBool (model, index, name, defaultValue > 0.5, {});
        case Kind::choice:
            return new QvDawParameterChoice (model, index, name, TolmEqParamsManager::getParameterChoices (index), (int) defaultValue, {});
        case Kind::snapshot:
            return new SnapshotParameter (model, index, name, TolmEqParamsManager::getParameterChoices (index), (int) defaultValue, {});
        case Kind::continuous:
            break;
    }

    return new QvDawParameter (model, index, name, TolmEqParamsManager::getParameterRange (index), (float) defaultValue, {});
}
} // namespace

TolmEqParamsManager::TolmEqParamsManager (AudioProcessor* ownerToUse)
    : QvParamsManager (ownerToUse)
    , owner (ownerToUse)
{
    for (int i = 0; i < TolmEqParam::count; ++i)
        addAutomatableParameter (createHostParameter (this, i));

    for (int n = 0; n < TolmEqNaParam::count; ++n)
        addNonAutomatableParameter (getNonAutomatableDefault (n));
}

TolmEqParamsManager::~TolmEqParamsManager()
{
    cancelPendingUpdate();
}

void TolmEqParamsManager::setAutomatableValue (AutomatableParamListener* source, int index, float value)
{
    QvParamsManager::setAutomatableValue (source, index, value);
}

void TolmEqParamsManager::beginParameterGesture (AutomatableParamListener* source, int index)
{
    QvParamsManager::beginParameterGesture (source, index);
}

void TolmEqParamsManager::endParameterGesture (AutomatableParamListener* source, int index)
{
    QvParamsManager::endParameterGesture (source, index);
}

void TolmEqParamsManager::setNonAutomatableValue (NonAutomatableParamListener* source, int index, var value)
{
    QvParamsManager::setNonAutomatableValue (source, index, value);
}

bool TolmEqParamsManager::commandReceived (const QvCommand&)
{
    return false;
}

void TolmEqParamsManager::handleAsyncUpdate()
{
}

void TolmEqParamsManager::resetToDefaults()
{
    for (int i = 0; i < TolmEqParam::numRecalled; ++i)
    {
        beginParameterGesture (nullptr, i);
        setAutomatableValue (nullptr, i, (float) getParameterDefault (i));
        endParameterGesture (nullptr, i);
    }
}

String TolmEqParamsManager::getParameterName (int index)
{
    return isPositiveAndBelow (index, (int) TolmEqParam::count) ? String (parameterSpecs[index].name) : String();
}

StringArray TolmEqParamsManager::getParameterChoices (int index)
{
    switch (index)
    {
        case TolmEqParam::engage:
        case TolmEqParam::hpfEngage:
            return {"OFF", "ON"};
        case TolmEqParam::loHz:
            return {"20", "30", "60", "100"};
        case TolmEqParam::hiBoostKHz:
            return {"3", "4", "5", "6", "8", "10", "12", "16", "20", "28"};
        case TolmEqParam::hiCutKHz:
            return {"5", "10", "20"};
        case TolmEqParam::snapshot:
        {
            StringArray numbers;
            for (int i = 1; i <= 32; ++i)
                numbers.add (String (i));
            return numbers;
        }
        default:
            return {"CHOICE 1", "CHOICE 2"};
    }
}

NormalisableRange<float> TolmEqParamsManager::getParameterRange (int index)
{
    switch (index)
    {
        case TolmEqParam::loBoost:
        case TolmEqParam::loCut:
        case TolmEqParam::hiBoostCurve:
        case TolmEqParam::hiBoost:
        case TolmEqParam::hiCut:
            return {0.0f, 10.0f, continuousStep, 1.0f};
        case TolmEqParam::gain:
            return {-8.0f, 8.0f, continuousStep, 1.0f};
        case TolmEqParam::hpfFrequency:
            return {20.0f, 250.0f, continuousStep, 1.0f};
        default:
            return {0.0f, 1.0f, 0.0f, 1.0f};
    }
}

double TolmEqParamsManager::getParameterDefault (int index)
{
    switch (index)
    {
        case TolmEqParam::engage:
            return 1.0;
        case TolmEqParam::hpfFrequency:
            return 20.0;
        default:
            return 0.0;
    }
}

String TolmEqParamsManager::getNonAutomatableName (int index)
{
    return isPositiveAndBelow (index, (int) TolmEqNaParam::count) ? String (nonAutomatableNames[index]) : String();
}

var TolmEqParamsManager::getNonAutomatableDefault (int index)
{
    using namespace TolmEqNaParam;

    if (index >= firstRecallFlag && index <= lastRecallFlag)
        return true;

    switch (index)
    {
        case isConnected:
            return false;
        case connectedDevSn:
            return (int64) 0;
        case shouldBeConnected:
            return true;
        case scaleFactor:
            return 1.0;
        case snapshotVisible:
        case canUndo:
        case canRedo:
        case canPaste:
        case mouseOverEditor:
        case analyserFreeze:
        case analyserOnOff:
            return false;
        case analyserResolution:
            return 8;
        case analyserSpeed:
            return 0.75;
        case analyserSlope:
            return 0.0;
        case analyserZoom:
            return -90.0;
        case analyserChannel:
            return 2;
        case analyserHeight:
            return 0;
        default:
            return -1;
    }
}
