/*
 * Defines the parameters with their names, ranges and defaults, and keeps the snapshot table in
 * step with the model. Automatable changes made here pass through setAutomatableValue, which
 * updates the base class and then the table; a change of SNAPSHOT also queues a recall, and
 * handleAsyncUpdate writes the stored row back by the same path. Saving writes the whole table and
 * the settings; restoring checks the bytes, limits the values, fills the table and then applies
 * the current row. Code that sets SNAPSHOT together with the other values has to cancel the queued
 * recall afterwards, as undo and restore do.
 */
#include "core/TolmEqParamsManager.h"
#include "core/QvDawParameter.h"
#include "core/StateStreamValidator.h"

using namespace juce;

namespace
{
// Selects which parameter class createHostParameter builds.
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

// Indexed by TolmEqParam, so the order of the entries must follow those indices. The names reach
// the host and the saved state.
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

// Follows the order of TolmEqNaParam. The names are written into the state for information; the
// restore goes by PARAM_ID.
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

// JUCE's reader takes strings one byte at a time through a growing buffer, which dominates the
// cost of a restore; the bytes were checked beforehand, so every string is terminated in bounds.
class TerminatedStringInputStream : public MemoryInputStream
{
public:
    // The false means that the stream reads the caller's bytes without copying them, so they must
    // stay valid as long as the stream is used.
    TerminatedStringInputStream (const void* data, size_t size)
        : MemoryInputStream (data, size, false)
        , bytes (static_cast<const char*> (data))
        , numBytes (size)
    {
    }

    // Finds the terminator in one search and builds the string in one go. From position 10 with
    // the zero at 15 it takes five bytes and continues at 16.
    String readString() override
    {
        const auto position = (size_t) getPosition();
        const auto* start = bytes + position;
        const auto* end = static_cast<const char*> (std::memchr (start, 0, numBytes - position));

        if (end == nullptr)
            return MemoryInputStream::readString();

        setPosition ((int64) (position + (size_t) (end - start) + 1));
        return String (CharPointer_UTF8 (start), CharPointer_UTF8 (end));
    }

private:
    const char* bytes;
    size_t numBytes;
};

// The object comes from a bare new, so ownership passes to the caller. Continuous parameters leave
// the switch and are built by the last return.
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

// The type of the root node in a saved state. readStateTree refuses any other, so changing this
// string makes existing sessions unreadable.
const Identifier TolmEqParamsManager::stateType ("TolmEq_QV_0_9_0_BUILD");

namespace StateIds
{
// Writer and reader share these names; renaming one cuts the reader off from values saved under
// the old name.
const Identifier snapshot ("SNAPSHOT");
const Identifier snapNo ("SNAP_NO");
const Identifier param ("PARAM");
const Identifier settings ("SETTINGS");
const Identifier naParam ("NA_PARAM");
const Identifier name ("NAME");
const Identifier paramId ("PARAM_ID");
const Identifier value ("VALUE");
} // namespace StateIds

TolmEqParamsManager::TolmEqParamsManager (AudioProcessor* ownerToUse)
    : QvParamsManager (ownerToUse)
    , owner (ownerToUse)
{
    for (int i = 0; i < TolmEqParam::count; ++i)
    {
        addAutomatableParameter (createHostParameter (this, i));

        const auto defaultValue = (float) getParameterDefault (i);
        // Every row starts with the defaults, so recalling a snapshot that was never edited gives
        // ENGAGE on and 20 Hz for the high-pass rather than zeros.
        for (int s = 0; s < SnapshotStore::numSnapshots; ++s)
            snapshotStore.setValue (i, s, defaultValue);

        // Hands the undo manager its starting value directly, before it is registered as a
        // listener.
        undoManager.parameterValueChanged (i, defaultValue);
        addAutomatableListener (&undoManager, i, true);
    }

    for (int n = 0; n < TolmEqNaParam::count; ++n)
    {
        addNonAutomatableParameter (getNonAutomatableDefault (n));
        // Each carrier's position equals its parameter index; applySettingsParam relies on this
        // when it uses carriers[id].
        carriers.add (new AsyncNaParam (this, n));
    }
}

// The queued recall is cancelled first, so none can run on a half-destroyed model. The undo
// manager is a member and leaves the listener lists before it is destroyed, and the carriers go
// while the model they point to is still whole.
TolmEqParamsManager::~TolmEqParamsManager()
{
    cancelPendingUpdate();

    for (int i = 0; i < TolmEqParam::count; ++i)
        removeAutomatableListener (&undoManager, i);

    carriers.clear();
}

void TolmEqParamsManager::setAutomatableValue (AutomatableParamListener* source, int index, float value)
{
    if (!isPositiveAndBelow (index, getNumAutomatableParameters()))
        return;

    QvParamsManager::setAutomatableValue (source, index, value);

    // True only for SNAPSHOT. The recall runs later and reads the snapshot that is current by
    // then, so a quick change from 3 to 7 recalls row 7 alone.
    if (snapshotStore.setCurrentValue (index, value))
        triggerAsyncUpdate();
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

bool TolmEqParamsManager::commandReceived (const QvCommand& command)
{
    if (command.is (QvCommands::undo) || command.is (QvCommands::redo))
    {
        // Undo restores SNAPSHOT together with the values; the recall that the change of SNAPSHOT
        // starts would run on top of them and open a step of its own, dropping the redo tail.
        if (command.is (QvCommands::undo) ? undoManager.undo() : undoManager.redo())
            cancelPendingUpdate();
        // True means the command was recognised, even when there was nothing to undo or redo.
        return true;
    }

    if (command.is (QvCommands::copy))
    {
        snapshotStore.copyFrom (*this);
        setNonAutomatableValue (nullptr, TolmEqNaParam::canPaste, true);
        return true;
    }

    if (command.is (QvCommands::paste))
    {
        if (snapshotStore.hasCopy())
        {
            // SNAPSHOT is left out, so the copied values go into the snapshot that is current now
            // instead of switching back to the one they came from.
            for (int i = 0; i < TolmEqParam::numRecalled; ++i)
            {
                beginParameterGesture (nullptr, i);
                setAutomatableValue (nullptr, i, snapshotStore.getCopiedValue (i));
                endParameterGesture (nullptr, i);
            }
        }
        return true;
    }

    return false;
}

void TolmEqParamsManager::handleAsyncUpdate()
{
    // The recall of the snapshot that is current now, for every parameter whose flag is set.
    const auto snapshot = snapshotStore.getCurrentSnapshot();

    for (int i = 0; i < TolmEqParam::numRecalled; ++i)
    {
        // With its flag off a parameter keeps its live value, and the stored value in the row
        // stays as it is too.
        if (!(bool) getNonAutomatableValue (TolmEqNaParam::recallFlagOf (i)))
            continue;

        beginParameterGesture (nullptr, i);
        // This writes the same value back into the current row. None of these indices is SNAPSHOT,
        // so a recall cannot queue another one.
        setAutomatableValue (nullptr, i, snapshotStore.getValue (i, snapshot));
        endParameterGesture (nullptr, i);
    }
}

// Writes one SNAPSHOT node per row, each with a PARAM child for every automatable parameter,
// followed by a single SETTINGS node with one NA_PARAM child for each non-automatable one.
ValueTree TolmEqParamsManager::writeStateTree() const
{
    ValueTree root (stateType);

    for (int s = 0; s < SnapshotStore::numSnapshots; ++s)
    {
        ValueTree snapshot (StateIds::snapshot);
        snapshot.setProperty (StateIds::snapNo, s, nullptr);

        for (int i = 0; i < TolmEqParam::count; ++i)
        {
            ValueTree param (StateIds::param);
            param.setProperty (StateIds::name, getParameterName (i), nullptr);
            param.setProperty (StateIds::paramId, i, nullptr);
            // Every float fits a double exactly, so the value comes back unchanged.
            param.setProperty (StateIds::value, (double) snapshotStore.getValue (i, s), nullptr);
            snapshot.appendChild (param, nullptr);
        }

        root.appendChild (snapshot, nullptr);
    }

    ValueTree settings (StateIds::settings);

    for (int n = 0; n < TolmEqNaParam::count; ++n)
    {
        ValueTree naParam (StateIds::naParam);
        naParam.setProperty (StateIds::name, getNonAutomatableName (n), nullptr);
        naParam.setProperty (StateIds::paramId, n, nullptr);
        naParam.setProperty (StateIds::value, getNonAutomatableValue (n), nullptr);
        settings.appendChild (naParam, nullptr);
    }

    root.appendChild (settings, nullptr);
    return root;
}

// Malformed data or a root of another type returns before anything is changed. Otherwise the table
// is filled first and its current row applied afterwards; entries the tree lacks keep their
// present values.
void TolmEqParamsManager::readStateTree (const void* data, int size)
{
    if (data == nullptr || size <= 0 || !StateStreamValidator::isWellFormed (data, (size_t) size))
        return;

    TerminatedStringInputStream stream (data, (size_t) size);
    const auto root = ValueTree::readFromStream (stream);
    if (!root.isValid() || root.getType() != stateType)
        return;

    for (const auto& child : root)
    {
        if (child.hasType (StateIds::snapshot))
            applySnapshotParam (child);
        else if (child.hasType (StateIds::settings))
            for (const auto& setting : child)
                applySettingsParam (setting);
    }

    // Every row holds the last SNAPSHOT value, so row 0 is enough to find it: 4.0 there selects
    // row 4.
    const auto toRestore = SnapshotStore::snapshotIndexFor (snapshotStore.getValue (TolmEqParam::snapshot, 0));

    // SNAPSHOT goes first because it moves the current row. The values set below are then written
    // back into the row they came from; in the other order they would overwrite the row that was
    // current before the restore.
    beginParameterGesture (nullptr, TolmEqParam::snapshot);
    setAutomatableValue (nullptr, TolmEqParam::snapshot, snapshotStore.getValue (TolmEqParam::snapshot, toRestore));
    endParameterGesture (nullptr, TolmEqParam::snapshot);

    for (int i = 0; i < TolmEqParam::numRecalled; ++i)
    {
        beginParameterGesture (nullptr, i);
        setAutomatableValue (nullptr, i, snapshotStore.getValue (i, toRestore));
        endParameterGesture (nullptr, i);
    }

    // The recall queued by setting SNAPSHOT would only repeat these values, and when it ran after
    // a host change that had not reached the model yet it would take that change back.
    cancelPendingUpdate();
}

// Fills the table only. The live values and the current row change later, when readStateTree
// applies the chosen row.
void TolmEqParamsManager::applySnapshotParam (const ValueTree& snapshot)
{
    const int s = snapshot.getProperty (StateIds::snapNo, 0);

    for (int k = 0; k < snapshot.getNumChildren(); ++k)
    {
        const auto param = snapshot.getChild (k);
        const int id = param.getProperty (StateIds::paramId, 0);

        // Children of another type, and snapshot or parameter numbers outside the table, are
        // passed over without giving up the rest.
        if (!param.hasType (StateIds::param) || !isPositiveAndBelow (s, SnapshotStore::numSnapshots) || !isPositiveAndBelow (id, (int) TolmEqParam::count))
            continue;

        // A missing value falls back to the default of the child's position, as the writer's order implies.
        const double v = param.hasProperty (StateIds::value) ? (double) param.getProperty (StateIds::value)
                                                             : getParameterDefault (k);
        snapshotStore.setValue (id, s, sanitiseAutomatable (id, v));
    }
}

void TolmEqParamsManager::applySettingsParam (const ValueTree& setting)
{
    if (!setting.hasProperty (StateIds::paramId))
        return;

    const int id = setting.getProperty (StateIds::paramId);

    // IS CONNECTED describes this process's link, never a saved one.
    if (id < TolmEqNaParam::connectedDevSn || id >= TolmEqNaParam::count)
        return;

    // A unit this instance has already chosen wins over the saved one.
    if (id == TolmEqNaParam::connectedDevSn && (int64) getNonAutomatableValue (id) != 0)
        return;

    // The current value stands in for a missing one and is also the fallback for an unreadable
    // one, so a damaged entry leaves the setting as it is.
    const auto current = getNonAutomatableValue (id);
    const auto v = setting.hasProperty (StateIds::value) ? setting.getProperty (StateIds::value) : current;
    carriers[id]->setValue (sanitiseNonAutomatable (id, v, current));
}

// NaN and infinity give the default; other values are limited to the parameter's range but not
// snapped. For GAIN, 12 becomes 8, while 3.14 stays 3.14.
float TolmEqParamsManager::sanitiseAutomatable (int index, double value) const
{
    if (!std::isfinite (value))
        return (float) getParameterDefault (index);

    if (auto* parameter = dynamic_cast<QvDawParameter*> (getHostParameter (index)))
        return jlimit (parameter->getRange().start, parameter->getRange().end, (float) value);

    return (float) value;
}

// Works in three steps: a type that is no number or bool gives the fallback, a parameter with a
// bool default is converted to bool, and the others are limited by index. A number that is not
// finite gives the default rather than the fallback.
var TolmEqParamsManager::sanitiseNonAutomatable (int index, const var& value, const var& fallback)
{
    using namespace TolmEqNaParam;

    const auto defaultValue = getNonAutomatableDefault (index);
    const bool readable = value.isBool() || value.isInt() || value.isInt64() || value.isDouble();

    if (!readable)
        return fallback;

    // The type of the default marks a switch, so a saved 1 becomes true. This covers the recall
    // flags without naming them.
    if (defaultValue.isBool())
        return (bool) value;

    // Limits first, then drops the fraction: within 6..10, 12 gives 10 and 7.9 gives 7. A void
    // result tells the caller to use the default.
    auto clampInt = [&value] (int64 low, int64 high) -> var
    {
        const auto d = (double) value;
        if (!std::isfinite (d))
            return var();
        return (int) jlimit ((double) low, (double) high, d);
    };

    // Needs no void result, as it returns the default itself: for the zoom, -200 gives -120 and
    // NaN gives -90.
    auto clampDouble = [&value, &defaultValue] (double low, double high) -> var
    {
        const auto d = (double) value;
        return std::isfinite (d) ? jlimit (low, high, d) : (double) defaultValue;
    };

    switch (index)
    {
        case connectedDevSn:
        {
            // Serial numbers are four unsigned bytes; -1 means "unread" and is never stored.
            const auto d = (double) value;
            // The upper limit is 2^32 - 1, which a double holds exactly but a 32-bit int does not,
            // hence the int64. A saved -1 becomes 0.
            return (int64) (std::isfinite (d) ? jlimit (0.0, 4294967295.0, d) : 0.0);
        }
        case scaleFactor:
            return clampDouble (0.5, 2.0);
        case analyserResolution:
        {
            auto v = clampInt (6, 10);
            return v.isVoid() ? defaultValue : v;
        }
        case analyserSpeed:
            return clampDouble (0.0, 1.0);
        case analyserSlope:
            return clampDouble (-6.0, 6.0);
        case analyserZoom:
            return clampDouble (-120.0, -30.0);
        case analyserChannel:
        case analyserHeight:
        {
            auto v = clampInt (0, 2);
            return v.isVoid() ? defaultValue : v;
        }
        default:
            return value;
    }
}

// Leaves SNAPSHOT alone. Since the values pass through setAutomatableValue, the current row takes
// the defaults as well, while the other rows keep theirs.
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

// A choice parameter's value is its position in this list, not the number shown: LO Hz at 2 means
// "60". Inserting or reordering entries therefore changes the meaning of saved sessions and
// automation.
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
            // The labels count from 1 but the values from 0, so value 0 is shown as "1" and value
            // 31 as "32".
            for (int i = 1; i <= 32; ++i)
                numbers.add (String (i));
            return numbers;
        }
        default:
            return {"CHOICE 1", "CHOICE 2"};
    }
}

// createHostParameter asks for this only for continuous parameters; the choice classes derive
// their range from the number of entries.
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
            // A step of 0 means that values are not snapped.
            return {0.0f, 1.0f, 0.0f, 1.0f};
    }
}

// For a choice parameter the default is a list position, so LO Hz starts at its first entry, "20".
// For a switch, anything above 0.5 means on.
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

// The type of each default matters as much as its value: sanitiseNonAutomatable treats a bool
// default as a switch, so 0 and false are not interchangeable here.
var TolmEqParamsManager::getNonAutomatableDefault (int index)
{
    using namespace TolmEqNaParam;

    // All recall flags start on, so by default a change of SNAPSHOT recalls every parameter.
    if (index >= firstRecallFlag && index <= lastRecallFlag)
        return true;

    switch (index)
    {
        case isConnected:
            return false;
        case connectedDevSn:
            // Kept as int64 to match what sanitiseNonAutomatable returns. Zero also means that no
            // unit is chosen, which lets applySettingsParam take the saved one.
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
