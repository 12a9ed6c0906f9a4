#include "core/EqualiserParamsManager.h"
#include "core/HostParameter.h"
#include "core/StateStreamValidator.h"

namespace qvtolm
{

namespace
{
enum class Kind
{
    continuous,
    choice,
    boolean,
    snapshot
};

using Texts = juce::StringArray (*)();

juce::StringArray offOnTexts()
{
    return {"OFF", "ON"};
}

juce::StringArray loHzTexts()
{
    return {"20", "30", "60", "100"};
}

juce::StringArray hiBoostKHzTexts()
{
    return {"3", "4", "5", "6", "8", "10", "12", "16", "20", "28"};
}

juce::StringArray hiCutKHzTexts()
{
    return {"5", "10", "20"};
}

juce::StringArray snapshotTexts()
{
    juce::StringArray numbers;
    // Choice indices start at 0 but the texts at 1: index 0 reads "1" and index 31 reads "32".
    for (int i = 1; i <= 32; ++i)
        numbers.add (juce::String (i));
    return numbers;
}

// The continuous ranges step by the float 0.1.
constexpr float continuousStep = 0.1f;

/** One automatable parameter: its host name and kind, its real-unit range (continuous only), its
    default, the texts of its choices and how the unit carries it. */
struct AutomatableRow
{
    const char* name;
    Kind kind;
    float start, end, interval;
    double defaultValue;
    // Null in the continuous rows; createHostParameter calls it for the other kinds without a
    // check, so those rows must have one.
    Texts texts;
    UnitCoding::Coding unitCoding;
};

namespace Unit = UnitCoding;

// A row's position is the parameter's index in the model, in the snapshot store and in the
// PARAM_ID of a saved state. Moving a row would make states saved earlier apply their values to a
// different parameter. For choices and the snapshot row the default is a choice index, not a
// normalised value.
constexpr AutomatableRow automatableRows[Param::count] = {
    {"ENGAGE", Kind::boolean, 0.0f, 1.0f, 0.0f, 1.0, offOnTexts, Unit::engageBit},
    {"LO BOOST", Kind::continuous, 0.0f, 10.0f, continuousStep, 0.0, nullptr, Unit::tenths},
    {"LO CUT", Kind::continuous, 0.0f, 10.0f, continuousStep, 0.0, nullptr, Unit::tenths},
    {"LO Hz", Kind::choice, 0.0f, 1.0f, 0.0f, 0.0, loHzTexts, Unit::choiceIndex},
    {"HI BOOST CURVE", Kind::continuous, 0.0f, 10.0f, continuousStep, 0.0, nullptr, Unit::tenths},
    {"HI BOOST", Kind::continuous, 0.0f, 10.0f, continuousStep, 0.0, nullptr, Unit::tenths},
    {"HI BOOST KHz", Kind::choice, 0.0f, 1.0f, 0.0f, 0.0, hiBoostKHzTexts, Unit::choiceIndex},
    {"HI CUT", Kind::continuous, 0.0f, 10.0f, continuousStep, 0.0, nullptr, Unit::hiCutSteps},
    {"HI CUT KHz", Kind::choice, 0.0f, 1.0f, 0.0f, 0.0, hiCutKHzTexts, Unit::choiceIndex},
    {"GAIN", Kind::continuous, -8.0f, 8.0f, continuousStep, 0.0, nullptr, Unit::gainOffset},
    {"HPF FREQUENCY", Kind::continuous, 20.0f, 250.0f, continuousStep, 20.0, nullptr, Unit::none},
    {"HPF ENGAGE", Kind::boolean, 0.0f, 1.0f, 0.0f, 0.0, offOnTexts, Unit::none},
    {"SNAPSHOT", Kind::snapshot, 0.0f, 1.0f, 0.0f, 0.0, snapshotTexts, Unit::none},
};

/** How a saved non-automatable value is brought back into what the controls can produce. */
enum class Sanitise
{
    asFlag,
    // Clamped as a double and kept as a 64-bit integer, because 4294967295 does not fit an int.
    asSerial,
    inRealRange,
    inIntRange
};

/** One non-automatable value: its saved name, its default (whose type is the value's type), for
    numbers the range a saved value is clamped to, and whether a restore brings it back. */
struct NonAutomatableRow
{
    const char* name;
    Sanitise sanitise;
    double defaultValue;
    double low, high;
    bool restored = true;
};

constexpr NonAutomatableRow flagRow (const char* name, bool defaultOn)
{
    return {name, Sanitise::asFlag, defaultOn ? 1.0 : 0.0, 0.0, 1.0};
}

/** A flag of this process's own state (its link, its history, its copy): written, never restored. */
constexpr NonAutomatableRow liveFlagRow (const char* name)
{
    return {name, Sanitise::asFlag, 0.0, 0.0, 1.0, false};
}

// Positions are the saved PARAM_ID here too, so the order must hold. The sanitise column decides
// the stored type as well as the limits: a flag is a bool, a serial a 64-bit integer and ANALYSER
// RESOLUTION an int.
constexpr NonAutomatableRow nonAutomatableRows[NonAutomatableParam::count] = {
    liveFlagRow ("IS CONNECTED"),
    // Serial numbers are four unsigned bytes; -1 means "unread" and is never stored.
    {"CONNECTED DEV SN", Sanitise::asSerial, 0.0, 0.0, 4294967295.0},
    flagRow ("SHOULD BE CONNECTED", true),
    {"SCALE FACTOR", Sanitise::inRealRange, 1.0, 0.5, 2.0},
    flagRow ("SNAPSHOT VISIBLE", false),
    liveFlagRow ("CAN UNDO"),
    liveFlagRow ("CAN REDO"),
    liveFlagRow ("CAN PASTE"),
    flagRow ("MOUSE OVER EDITOR", false),
    flagRow ("SNAPSHOT ENGAGE", true),
    flagRow ("SNAPSHOT LO BOOST", true),
    flagRow ("SNAPSHOT LO CUT", true),
    flagRow ("SNAPSHOT LO HZ", true),
    flagRow ("SNAPSHOT BANDWIDTH", true),
    flagRow ("SNAPSHOT HI BOOST", true),
    flagRow ("SNAPSHOT HI BOOST KHZ", true),
    flagRow ("SNAPSHOT HI CUT", true),
    flagRow ("SNAPSHOT HI CUT KHZ", true),
    flagRow ("SNAPSHOT GAIN", true),
    flagRow ("SNAPSHOT HPF FREQ", true),
    flagRow ("SNAPSHOT HPF ENGAGE", true),
    {"ANALYSER RESOLUTION", Sanitise::inIntRange, 8.0, 6.0, 10.0},
    {"ANALYSER SPEED", Sanitise::inRealRange, 0.75, 0.0, 1.0},
    {"ANALYSER SLOPE", Sanitise::inRealRange, 0.0, -6.0, 6.0},
    {"ANALYSER ZOOM", Sanitise::inRealRange, -90.0, -120.0, -30.0},
    flagRow ("ANALYSER FREEZE", false),
    flagRow ("ANALYSER ON/OFF", false),
    {"ANALYSER CHANNEL", Sanitise::inIntRange, 2.0, 0.0, 2.0},
    {"ANALYSER HEIGHT", Sanitise::inIntRange, 0.0, 0.0, 2.0},
};

// JUCE's reader takes strings one byte at a time through a growing buffer, which dominates the
// cost of a restore; the bytes were checked beforehand, so every string is terminated in bounds.
class TerminatedStringInputStream : public juce::MemoryInputStream
{
public:
    TerminatedStringInputStream (const void* sourceData, size_t size)
        : juce::MemoryInputStream (sourceData, size, false)
        , bytes (static_cast<const char*> (sourceData))
        , numBytes (size)
    {
    }

    // Finds the terminating zero with one search from the current position, builds the string in
    // one go and leaves the position just after the zero, where the next item starts. "ENGAGE" at
    // offset 10 has its zero at 16, so reading continues at 17. The stream does not own the bytes,
    // so they must outlive it.
    juce::String readString() override
    {
        const auto offset = (size_t) getPosition();
        const auto* start = bytes + offset;
        const auto* end = static_cast<const char*> (std::memchr (start, 0, numBytes - offset));

        // Also taken at the end of the data, where there are no bytes left to search.
        if (end == nullptr)
            return juce::MemoryInputStream::readString();

        setPosition ((juce::int64) (offset + (size_t) (end - start) + 1));
        return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (end));
    }

private:
    const char* bytes;
    size_t numBytes;
};

// Returns a new object as a raw pointer, which the constructor passes straight to
// addAutomatableParameter. Only a continuous row takes its range from the table; the other kinds
// get theirs from the number of texts.
juce::AudioProcessorParameter* createHostParameter (ParamsManager* model, int index)
{
    const auto& row = automatableRows[index];
    const juce::String name (row.name);

    switch (row.kind)
    {
        case Kind::boolean:
            return new HostBoolParameter (model, index, name, row.defaultValue > 0.5, {});
        case Kind::choice:
            return new HostChoiceParameter (model, index, name, row.texts(), (int) row.defaultValue, {});
        case Kind::snapshot:
            return new SnapshotHostParameter (model, index, name, row.texts(), (int) row.defaultValue, {});
        case Kind::continuous:
            break;
    }

    return new HostParameter (model, index, name, EqualiserParamsManager::getParameterRange (index), (float) row.defaultValue, {});
}
} // namespace

// Written as the root type and demanded again by readStateTree, so changing this string makes
// states saved under the old one unreadable.
const juce::Identifier EqualiserParamsManager::stateType ("TolmEq_QV_0_9_0_BUILD");

namespace StateIds
{
const juce::Identifier snapshot ("SNAPSHOT");
const juce::Identifier snapNo ("SNAP_NO");
const juce::Identifier param ("PARAM");
const juce::Identifier settings ("SETTINGS");
const juce::Identifier naParam ("NA_PARAM");
const juce::Identifier name ("NAME");
const juce::Identifier paramId ("PARAM_ID");
const juce::Identifier value ("VALUE");
} // namespace StateIds

// Registers parameters and values in index order, since the rest of the code addresses them by the
// index they get here.
EqualiserParamsManager::EqualiserParamsManager (juce::AudioProcessor* ownerToUse)
    : ParamsManager (ownerToUse)
    , owner (ownerToUse)
{
    for (int i = 0; i < Param::count; ++i)
    {
        addAutomatableParameter (createHostParameter (this, i));

        const auto defaultValue = (float) getParameterDefault (i);
        // Every snapshot begins as a full row of defaults, so recalling one that was never edited
        // gives defaults.
        for (int s = 0; s < SnapshotStore::numSnapshots; ++s)
            snapshotStore.setValue (i, s, defaultValue);

        // The history gets the starting value directly and is registered as a listener only
        // afterwards.
        undoManager.parameterValueChanged (i, defaultValue);
        addAutomatableListener (&undoManager, i, true);
    }

    for (int n = 0; n < NonAutomatableParam::count; ++n)
        addNonAutomatableParameter (getNonAutomatableDefault (n));
}

EqualiserParamsManager::~EqualiserParamsManager()
{
    cancelPendingUpdate();

    // The history is a member and is destroyed before the ParamsManager base, which must not be
    // left holding a pointer to it.
    for (int i = 0; i < Param::count; ++i)
        removeAutomatableListener (&undoManager, i);
}

void EqualiserParamsManager::setAutomatableValue (AutomatableParamListener* source, int index, float value)
{
    // Dropped before the index reaches the base class or the snapshot store.
    if (!juce::isPositiveAndBelow (index, getNumAutomatableParameters()))
        return;

    ParamsManager::setAutomatableValue (source, index, value);

    // The recall is deferred to handleAsyncUpdate, so several requests within one message-loop
    // turn end in a single recall, of whichever snapshot is current by then.
    if (snapshotStore.setCurrentValue (index, value))
        triggerAsyncUpdate();
}

void EqualiserParamsManager::beginParameterGesture (AutomatableParamListener* source, int index)
{
    ParamsManager::beginParameterGesture (source, index);
}

void EqualiserParamsManager::endParameterGesture (AutomatableParamListener* source, int index)
{
    ParamsManager::endParameterGesture (source, index);
}

void EqualiserParamsManager::setNonAutomatableValue (NonAutomatableParamListener* source, int index, juce::var value)
{
    ParamsManager::setNonAutomatableValue (source, index, value);
}

bool EqualiserParamsManager::commandReceived (const Command& command)
{
    if (command.is (CommandNames::undo) || command.is (CommandNames::redo))
    {
        // The host's changes still waiting to be picked up came first: delivered after the undo
        // they would land on top of it, and the undo's write to their host parameters would
        // drop them.
        getHostChanges().deliverPending();

        // A recall still queued belongs to the step of the switch that queued it: left for later
        // (or cancelled) it would leave that step with the new SNAPSHOT and the old row's values.
        handleUpdateNowIfNeeded();

        // Undo restores SNAPSHOT together with the values and the rows; the recall that the
        // change of SNAPSHOT starts would run on top of them and open a step of its own,
        // dropping the redo tail.
        if (command.is (CommandNames::undo) ? undoManager.undo() : undoManager.redo())
            cancelPendingUpdate();
        return true;
    }

    if (command.is (CommandNames::copy))
    {
        snapshotStore.copyFrom (*this);
        setNonAutomatableValue (nullptr, NonAutomatableParam::canPaste, true);
        return true;
    }

    if (command.is (CommandNames::paste))
    {
        if (snapshotStore.hasCopy())
        {
            for (int i = 0; i < Param::numRecalled; ++i)
                setAutomatableValueInGesture (nullptr, i, snapshotStore.getCopiedValue (i));
        }
        return true;
    }

    return false;
}

void EqualiserParamsManager::handleAsyncUpdate()
{
    // The recall of the snapshot that is current now, for every parameter whose flag is set.
    const auto snapshot = snapshotStore.getCurrentSnapshot();

    // Even when the message thread ran late: a step of its own would keep the new SNAPSHOT with
    // the old row's values, and its undo would write them into the new row.
    undoManager.joinCurrentStep();

    for (int i = 0; i < Param::numRecalled; ++i)
    {
        // A parameter whose flag is cleared keeps its present value across the change of snapshot.
        if (!(bool) getNonAutomatableValue (NonAutomatableParam::recallFlagOf (i)))
            continue;

        setAutomatableValueInGesture (nullptr, i, snapshotStore.getValue (i, snapshot));
    }
}

// Builds a root with one SNAPSHOT child per snapshot, each holding a PARAM for every automatable
// parameter, followed by a single SETTINGS child. NAME is written for each entry, but the reader
// goes by PARAM_ID alone.
juce::ValueTree EqualiserParamsManager::writeStateTree() const
{
    juce::ValueTree root (stateType);

    for (int s = 0; s < SnapshotStore::numSnapshots; ++s)
    {
        juce::ValueTree snapshot (StateIds::snapshot);
        snapshot.setProperty (StateIds::snapNo, s, nullptr);

        for (int i = 0; i < Param::count; ++i)
        {
            juce::ValueTree param (StateIds::param);
            param.setProperty (StateIds::name, getParameterName (i), nullptr);
            param.setProperty (StateIds::paramId, i, nullptr);
            // Widening a float to double is exact, so the value read back converts to the same
            // float.
            param.setProperty (StateIds::value, (double) snapshotStore.getValue (i, s), nullptr);
            snapshot.appendChild (param, nullptr);
        }

        root.appendChild (snapshot, nullptr);
    }

    juce::ValueTree settings (StateIds::settings);

    for (int n = 0; n < NonAutomatableParam::count; ++n)
    {
        juce::ValueTree naParam (StateIds::naParam);
        naParam.setProperty (StateIds::name, getNonAutomatableName (n), nullptr);
        naParam.setProperty (StateIds::paramId, n, nullptr);
        naParam.setProperty (StateIds::value, getNonAutomatableValue (n), nullptr);
        settings.appendChild (naParam, nullptr);
    }

    root.appendChild (settings, nullptr);
    return root;
}

void EqualiserParamsManager::readStateTree (const void* data, int size)
{
    if (data == nullptr || size <= 0 || !StateStreamValidator::isWellFormed (data, (size_t) size))
        return;

    TerminatedStringInputStream stream (data, (size_t) size);
    const auto root = juce::ValueTree::readFromStream (stream);
    if (!root.isValid() || root.getType() != stateType)
        return;

    // Held until the snapshots are applied: the settings arrive after the reader's own gestures.
    std::array<juce::var, NonAutomatableParam::count> settings;
    auto rows = snapshotStore.getTable(); // what the state leaves out stays as it is

    for (const auto& child : root)
    {
        if (child.hasType (StateIds::snapshot))
            readSnapshot (child, rows);
        else if (child.hasType (StateIds::settings))
            for (const auto& setting : child)
                readSettingsParam (setting, settings);
    }

    const auto toRestore = (size_t) SnapshotStore::snapshotIndexFor (rows[0][Param::snapshot]);
    const auto snapshotValue = rows[toRestore][Param::snapshot];

    // Setting SNAPSHOT writes its column of every row. The rows go in inside its gesture, so the
    // undo step that the gesture opens keeps the rows from before the restore; a restore that
    // changes nothing records no step.
    beginParameterGesture (nullptr, Param::snapshot);
    for (auto& row : rows)
        row[Param::snapshot] = snapshotValue;
    if (rows != snapshotStore.getTable())
    {
        undoManager.rowsAboutToChange();
        snapshotStore.setTable (rows);
    }
    setAutomatableValue (nullptr, Param::snapshot, snapshotValue);
    endParameterGesture (nullptr, Param::snapshot);

    for (int i = 0; i < Param::numRecalled; ++i)
        setAutomatableValueInGesture (nullptr, i, rows[toRestore][(size_t) i]);

    // The recall queued by setting SNAPSHOT would only repeat these values, and when it ran after
    // a host change that had not reached the model yet it would take that change back.
    cancelPendingUpdate();

    // Set here, not a message-loop turn later: the caller holds the message thread, and a host
    // that saves or a connection attempt that runs right after the restore must see them.
    for (int id = 0; id < NonAutomatableParam::count; ++id)
        if (!settings[(size_t) id].isVoid())
            setNonAutomatableValue (nullptr, id, settings[(size_t) id]);
}

void EqualiserParamsManager::readSnapshot (const juce::ValueTree& snapshot, SnapshotStore::Table& rows) const
{
    const int s = snapshot.getProperty (StateIds::snapNo, 0);

    for (int k = 0; k < snapshot.getNumChildren(); ++k)
    {
        const auto param = snapshot.getChild (k);
        const int id = param.getProperty (StateIds::paramId, 0);

        if (!param.hasType (StateIds::param) || !juce::isPositiveAndBelow (s, SnapshotStore::numSnapshots) || !juce::isPositiveAndBelow (id, (int) Param::count))
            continue;

        // A missing value falls back to the default of the child's position, as the writer's order implies.
        const double v = param.hasProperty (StateIds::value) ? (double) param.getProperty (StateIds::value)
                                                             : getParameterDefault (k);
        rows[(size_t) s][(size_t) id] = sanitiseAutomatable (id, v);
    }
}

// Collects a setting in the caller's array and does not touch the model. An entry that stays void
// is left alone by readStateTree, and when an id occurs twice the later one wins.
void EqualiserParamsManager::readSettingsParam (const juce::ValueTree& setting, std::array<juce::var, NonAutomatableParam::count>& settings) const
{
    if (!setting.hasProperty (StateIds::paramId))
        return;

    const int id = setting.getProperty (StateIds::paramId);

    // The id is checked before it indexes the table. Live flags stop here, so a state saved while
    // a unit was connected does not make this instance report a connection.
    if (!juce::isPositiveAndBelow (id, (int) NonAutomatableParam::count) || !nonAutomatableRows[id].restored)
        return;

    // A unit this instance has already chosen wins over the saved one.
    if (id == NonAutomatableParam::connectedDevSn && (juce::int64) getNonAutomatableValue (id) != 0)
        return;

    // Stands in when VALUE is missing, and again as the fallback when its type cannot be read as a
    // number.
    const auto current = getNonAutomatableValue (id);
    const auto v = setting.hasProperty (StateIds::value) ? setting.getProperty (StateIds::value) : current;
    settings[(size_t) id] = sanitiseNonAutomatable (id, v, current);
}

// Clamps to the range of the registered host parameter, which for a choice covers its indices: a
// saved LO Hz of 7 becomes 3, the last of four. The value is not snapped to the 0.1 step here, and
// NaN or infinity gives the default.
float EqualiserParamsManager::sanitiseAutomatable (int index, double value) const
{
    if (!std::isfinite (value))
        return (float) getParameterDefault (index);

    if (auto* parameter = dynamic_cast<HostParameter*> (getHostParameter (index)))
        return juce::jlimit (parameter->getRange().start, parameter->getRange().end, (float) value);

    return (float) value;
}

juce::var EqualiserParamsManager::sanitiseNonAutomatable (int index, const juce::var& value, const juce::var& fallback)
{
    // Strings are refused even when they hold digits, and so are void, arrays and objects; the
    // caller's fallback is returned for them.
    const bool readable = value.isBool() || value.isInt() || value.isInt64() || value.isDouble();

    if (!readable)
        return fallback;

    if (!juce::isPositiveAndBelow (index, (int) NonAutomatableParam::count))
        return value;

    const auto& row = nonAutomatableRows[index];
    const auto d = (double) value;

    switch (row.sanitise)
    {
        case Sanitise::asFlag:
            // Any number other than 0 counts as set, so a flag saved as 1 or 1.0 reads back as
            // true.
            return (bool) value;
        case Sanitise::asSerial:
            // Non-finite input gives 0, and -1 is clamped to 0 as well, which readSettingsParam
            // takes to mean that no unit has been chosen.
            return (juce::int64) (std::isfinite (d) ? juce::jlimit (row.low, row.high, d) : 0.0);
        case Sanitise::inRealRange:
            return std::isfinite (d) ? juce::jlimit (row.low, row.high, d) : row.defaultValue;
        case Sanitise::inIntRange:
            // Clamped first, then truncated: for ANALYSER RESOLUTION, 8.9 gives 8 and 12 gives 10.
            return std::isfinite (d) ? juce::var ((int) juce::jlimit (row.low, row.high, d)) : getNonAutomatableDefault (index);
    }

    return value;
}

// Goes through the model, so the defaults also replace the values kept in the current snapshot's
// row.
void EqualiserParamsManager::resetToDefaults()
{
    for (int i = 0; i < Param::numRecalled; ++i)
        setAutomatableValueInGesture (nullptr, i, (float) getParameterDefault (i));
}

juce::String EqualiserParamsManager::getParameterName (int index)
{
    return juce::isPositiveAndBelow (index, (int) Param::count) ? juce::String (automatableRows[index].name) : juce::String();
}

// A continuous parameter or an unknown index gets a placeholder pair, so the result is never an
// empty list.
juce::StringArray EqualiserParamsManager::getParameterChoices (int index)
{
    if (juce::isPositiveAndBelow (index, (int) Param::count) && automatableRows[index].texts != nullptr)
        return automatableRows[index].texts();

    return {"CHOICE 1", "CHOICE 2"};
}

// Reports the table's range, so a choice gives 0 to 1 without steps although its host parameter
// runs over the choice indices. An index outside the table gives 0 to 1 too. The last number is
// the skew, where 1 means linear.
juce::NormalisableRange<float> EqualiserParamsManager::getParameterRange (int index)
{
    if (!juce::isPositiveAndBelow (index, (int) Param::count))
        return {0.0f, 1.0f, 0.0f, 1.0f};

    const auto& row = automatableRows[index];
    return {row.start, row.end, row.interval, 1.0f};
}

double EqualiserParamsManager::getParameterDefault (int index)
{
    return juce::isPositiveAndBelow (index, (int) Param::count) ? automatableRows[index].defaultValue : 0.0;
}

UnitCoding::Coding EqualiserParamsManager::getUnitCoding (int index)
{
    return juce::isPositiveAndBelow (index, (int) Param::count) ? automatableRows[index].unitCoding : UnitCoding::none;
}

juce::String EqualiserParamsManager::getNonAutomatableName (int index)
{
    return juce::isPositiveAndBelow (index, (int) NonAutomatableParam::count) ? juce::String (nonAutomatableRows[index].name) : juce::String();
}

// Returns the default in the type the value is meant to keep, as the constructor registers this
// result: the table's 8.0 becomes the int 8 for ANALYSER RESOLUTION and 1.0 becomes true for a
// flag. An index outside the table gives -1.
juce::var EqualiserParamsManager::getNonAutomatableDefault (int index)
{
    if (!juce::isPositiveAndBelow (index, (int) NonAutomatableParam::count))
        return -1;

    const auto& row = nonAutomatableRows[index];

    switch (row.sanitise)
    {
        case Sanitise::asFlag:
            return row.defaultValue != 0.0;
        case Sanitise::asSerial:
            return (juce::int64) row.defaultValue;
        case Sanitise::inIntRange:
            return (int) row.defaultValue;
        case Sanitise::inRealRange:
            break;
    }

    return row.defaultValue;
}

} // namespace qvtolm
