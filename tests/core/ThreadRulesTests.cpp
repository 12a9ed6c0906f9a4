#include "core/CommandManager.h"
#include "core/ParamsManager.h"
#include "core/ThreadRules.h"
#include "support/NullProcessor.h"
#include <functional>
#include <gtest/gtest.h>
#include <thread>

// In the builds that check thread rules, a model or queue call from a thread that neither is the
// message thread nor holds it stops the process at that call; on the message thread it runs.
namespace
{
struct Call
{
    const char* name;
    std::function<void (qvtolm::ParamsManager&, qvtolm::CommandManager&)> make;
};

const Call calls[] = {
    {"setAutomatableValue", [] (auto& model, auto&)
     { model.setAutomatableValue (nullptr, 0, 0.5f); }},
    {"beginParameterGesture", [] (auto& model, auto&)
     { model.beginParameterGesture (nullptr, 0); }},
    {"endParameterGesture", [] (auto& model, auto&)
     { model.endParameterGesture (nullptr, 0); }},
    {"setNonAutomatableValue", [] (auto& model, auto&)
     { model.setNonAutomatableValue (nullptr, 0, 2); }},
    {"postCommand", [] (auto&, auto& queue)
     { queue.postCommand (std::make_unique<qvtolm::Command> (juce::Identifier ("undo"))); }},
};

struct ThreadRules : testing::Test
{
    ThreadRules()
    {
        model.addAutomatableParameter (nullptr);
        model.addNonAutomatableParameter (1);
    }

    qvtest::NullProcessor processor;
    qvtolm::ParamsManager model{&processor};
    qvtolm::CommandManager queue;
};
} // namespace

TEST_F (ThreadRules, CallsOffTheMessageThreadStopTheProcessAndOnItRun)
{
    if (!qvtolm::threadRulesStopTheProcess())
        GTEST_SKIP() << "thread rules are checked only in the checking builds";

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    for (const auto& call : calls)
    {
        SCOPED_TRACE (call.name);
        EXPECT_DEATH (
            {
                std::thread other ([&]
                                   { call.make (model, queue); });
                other.join();
            },
            "thread rule broken");
        call.make (model, queue);
    }
    EXPECT_FLOAT_EQ (model.getAutomatableValue (0), 0.5f);
}
