#pragma once

#include "core/HostParameter.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>

namespace qvtest
{
// An instance made as a host makes it, whose undo history runs on a clock the test moves by hand.
struct UndoRig
{
    UndoRig()
    {
        undo.setClock ([this]
                       { return now; });
    }

    UndoRig (const UndoRig&) = delete; // the clock refers to this object's `now`
    UndoRig& operator= (const UndoRig&) = delete;

    // A user's knob drag: press, one value, release, then time passes.
    void drag (int index, float value, juce::uint32 quietAfter = 1000)
    {
        model.beginParameterGesture (nullptr, index);
        model.setAutomatableValue (nullptr, index, value);
        model.endParameterGesture (nullptr, index);
        now += quietAfter;
    }

    void command (const juce::Identifier& id)
    {
        EXPECT_TRUE (model.commandReceived (qvtolm::Command (id))) << id.toString();
        pumpMessages (5);
    }

    qvtolm::HostParameter& hostParameter (int index)
    {
        return *dynamic_cast<qvtolm::HostParameter*> (instance.getParameters()[index]);
    }

    // A host's automation lane: a real value, sent as the host sends it, without a gesture.
    void hostSets (int index, float realValue)
    {
        auto& parameter = hostParameter (index);
        parameter.setValueNotifyingHost (parameter.getRange().convertTo0to1 (realValue));
    }

    bool flag (int n) const { return (bool) model.getNonAutomatableValue (n); }

    // Every cell of the snapshot table, row by row.
    std::vector<float> rows() const
    {
        std::vector<float> cells;
        for (int s = 0; s < qvtolm::SnapshotStore::numSnapshots; ++s)
            for (int i = 0; i < qvtolm::Param::count; ++i)
                cells.push_back (model.getSnapshotStore().getValue (i, s));
        return cells;
    }

    juce::uint32 now = 100000;
    std::unique_ptr<qvtolm::PluginInstance> owned{dynamic_cast<qvtolm::PluginInstance*> (createPluginFilter())};
    qvtolm::PluginInstance& instance = *owned;
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();
    qvtolm::UndoHistory& undo = model.getUndoManager();
};

/** "" when both tables match, else the first cell where they differ. */
inline std::string firstDifference (const std::vector<float>& actual, const std::vector<float>& expected)
{
    for (size_t c = 0; c < juce::jmin (actual.size(), expected.size()); ++c)
        if (actual[c] != expected[c])
            return "row " + std::to_string (c / qvtolm::Param::count) + " column " + std::to_string (c % qvtolm::Param::count) + ": " + std::to_string (actual[c]) + " instead of " + std::to_string (expected[c]);
    return actual.size() == expected.size() ? "" : "sizes differ";
}
} // namespace qvtest
