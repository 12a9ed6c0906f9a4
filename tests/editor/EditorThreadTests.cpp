/*
 * Runs processBlock in a tight loop on a second thread while the test's own thread creates,
 * changes and deletes the editor fifty times on one shared PluginInstance. Two atomics link the
 * threads: one stops the loop, the other counts finished blocks as proof of progress.
 */
#include "core/ParameterIndices.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace juce;
using namespace qvtolm;

// The host's audio thread keeps processing while the user opens and closes the editor.
TEST (EditorThread, OpenAndCloseFiftyTimesWhileAudioRuns)
{
    PluginInstance instance;
    auto& model = instance.getParamsManager();
    instance.setRateAndBufferSizeDetails (48000.0, 256);
    instance.prepareToPlay (48000.0, 256);
    model.setAutomatableValue (nullptr, Param::hpfEngage, 1.0f);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio ([&]
                       {
                           AudioBuffer<float> buffer (2, 256);
                           MidiBuffer midi;
                           while (running.load())
                           {
                               // Refilled on each pass because processBlock works in place. The
                               // ramp runs from -1.0 to 0.9375 every 32 samples, and 256 is a
                               // multiple of 32, so blocks join without a break.
                               for (int ch = 0; ch < 2; ++ch)
                                   for (int i = 0; i < 256; ++i)
                                       buffer.setSample (ch, i, (float) ((i % 32) - 16) / 16.0f);
                               instance.processBlock (buffer, midi);
                               ++blocks;
                           } });

    for (int round = 0; round < 50; ++round)
    {
        auto* editor = instance.createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (instance.getActiveEditor(), editor);
        // Cycles through 0.5, 1.0, 1.5 and 2.0, so consecutive rounds always differ in scale.
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, 0.5 + (round % 4) * 0.5);
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::analyserOnOff, round % 2 == 0);
        model.setAutomatableValue (nullptr, Param::hpfFrequency, 20.0f + (float) round);
        qvtest::pumpMessages (2);
        delete editor;
        EXPECT_EQ (instance.getActiveEditor(), nullptr);
    }

    // Counted from here, so blocks finished during the rounds cannot satisfy the check.
    const auto before = blocks.load();
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return blocks.load() > before + 10; }));
    // The thread uses these locals by reference, so it must end before resources are released.
    running = false;
    audio.join();
    instance.releaseResources();
    EXPECT_FALSE ((bool) model.getNonAutomatableValue (NonAutomatableParam::mouseOverEditor));
}
