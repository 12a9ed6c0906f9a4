/*
 * Drives the analysis engine with live worker threads and checks when they run, how they move
 * between FFT sizes and what spectra they deliver. Audio goes in as pairs of pushSamples calls,
 * the first for tap 0 and the second for tap 1, and spectra come back through readSpectrum. A
 * requested size change takes two steps: the first push of the next block makes the new processor
 * current, then the message thread moves the worker to it. The tests reach that second step by
 * pumping messages or by calling supervise or carryOutSwitch directly, so the places where they do
 * neither matter as much as those where they do.
 */
#include "analyser/AnalysisEngine.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>

// The engine with its real workers; the test thread plays both the audio and the message thread.
namespace
{
constexpr int waitMs = 5000;
// Used only where a whole plugin instance is prepared. The other tests count in bins, which depend
// on the FFT size and not on the sample rate.
constexpr double rate = 48000.0;

/** A continuous sine whose frequency sits on a bin centre of the given FFT size. */
struct SineSource
{
    // The step per sample is bin / fftSize of a full turn, so bin 100 of 2048 makes exactly 100
    // cycles in 2048 samples.
    SineSource (int bin, int fftSize, int numChannels = 1)
        : increment (juce::MathConstants<double>::twoPi * bin / fftSize)
        , block (numChannels, 512)
    {
    }

    // Refills and returns the member block, so the reference shows new audio after the next call.
    // Callers use this to feed both taps alike: they push next() for tap 0 and then block for tap
    // 1, which does not advance the sine.
    const juce::AudioBuffer<float>& next()
    {
        for (int i = 0; i < block.getNumSamples(); ++i, phase += increment)
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, (float) std::sin (phase));
        return block;
    }

    // The phase carries over from block to block; restarting it at each block would put a jump
    // into the frames and spread energy over other bins.
    double increment, phase = 0.0;
    juce::AudioBuffer<float> block;
};

std::vector<juce::AudioBuffer<float>> spectrumBuffers()
{
    // One mono buffer per tap, with 4096 bins: half of 8192, the largest size the engine has a
    // processor for, so the same buffers serve after any switch.
    return std::vector<juce::AudioBuffer<float>> (2, juce::AudioBuffer<float> (1, 4096));
}

/** Pushes blocks until several new spectra have been read, so the newest comes from full frames. */
bool feedUntilSpectra (qvtolm::AnalysisEngine& engine, SineSource& sine, juce::AudioBuffer<float>& outGain, std::vector<juce::AudioBuffer<float>>& spectra)
{
    int reads = 0;
    return qvtest::pumpUntil ([&]
                              {
                                  const auto& in = sine.next();
                                  // Tap 1 gets its own copy at half gain, so a mix-up of the taps
                                  // shows as a wrong amplitude.
                                  outGain.makeCopyOf (in, true);
                                  outGain.applyGain (0.5f);
                                  engine.pushSamples (in);
                                  engine.pushSamples (outGain);
                                  // The && counts only successful reads, and the fourth one ends
                                  // the wait. With two overlaps the first frame after a start or
                                  // switch is half zeros and would measure about half the
                                  // amplitude; by the fourth it has been overwritten.
                                  return engine.readSpectrum (spectra) && ++reads >= 4; },
                              waitMs);
}

/** How many threads of this process the system lists under this name. */
int threadsNamed (const juce::String& name)
{
    int n = 0;
    // Linux lists each thread of the process as a directory here. Its comm file holds the thread's
    // name followed by a newline, hence the trim.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trim() == name)
            ++n;
    return n;
}

float scaled (const std::vector<juce::AudioBuffer<float>>& spectra, int tap, int bin, int fftSize)
{
    // The window sums to N, so a sine of amplitude A at a bin centre has magnitude A * N / 2. For
    // A = 1 and N = 2048 that is 1024, and 1024 * 2 / 2048 gives 1 again. Bin 0 would come out
    // doubled.
    return spectra[(size_t) tap].getSample (0, bin) * 2.0f / (float) fftSize;
}
} // namespace

TEST (AnalysisEngineThread, WorkerRunsOnlyWhileWantedAndASineAtABinCentreMeasuresItsAmplitude)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    auto* p2048 = engine.getProcessorForOrder (11);
    ASSERT_FALSE (p2048->isThreadRunning());

    // Audio alone starts no thread and no timer: nobody looks at the spectra yet.
    SineSource sine (100, 2048);
    juce::AudioBuffer<float> out;
    engine.pushSamples (sine.next());
    engine.pushSamples (sine.block);
    // Gives the message loop time to start a worker or timer, so that the checks below would
    // notice one.
    qvtest::pumpMessages (60);
    EXPECT_FALSE (p2048->isThreadRunning());
    EXPECT_FALSE (engine.isSupervising());

    engine.startCurrent();
    EXPECT_TRUE (p2048->isThreadRunning());
    EXPECT_FALSE (engine.isSupervising()) << "nothing is pending";
    EXPECT_EQ (p2048->getThreadName(), "FFT Processor thread");
    // Polled, because a thread that counts as running may not carry its system name yet.
    EXPECT_TRUE (qvtest::pumpUntil ([]
                                    { return threadsNamed (qvtolm::AnalysisWorker::systemThreadName) == 1; },
                                    waitMs))
        << "ps and top show the worker by a name of its own";

    auto spectra = spectrumBuffers();
    ASSERT_TRUE (feedUntilSpectra (engine, sine, out, spectra));
    EXPECT_NEAR (scaled (spectra, 0, 100, 2048), 1.0f, 0.01f);
    EXPECT_NEAR (scaled (spectra, 1, 100, 2048), 0.5f, 0.005f);
    // Ten bins to either side lie outside the window's main lobe, so less than 1e-4 of the sine,
    // or -80 dB, may leak there.
    EXPECT_LT (scaled (spectra, 0, 90, 2048), 1.0e-4f);
    EXPECT_LT (scaled (spectra, 0, 110, 2048), 1.0e-4f);
}

TEST (AnalysisEngineThread, ResolutionChangeMovesTheWorkerToTheNewSize)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    auto* p2048 = engine.getProcessorForOrder (11);
    auto* p8192 = engine.getProcessorForOrder (13);

    SineSource sine (100, 2048);
    juce::AudioBuffer<float> out;
    auto spectra = spectrumBuffers();
    engine.startCurrent();
    ASSERT_TRUE (feedUntilSpectra (engine, sine, out, spectra));
    ASSERT_TRUE (p2048->isThreadRunning());

    // The supervising timer runs from the request until the switch has been carried out.
    engine.setResolutionIndex (10);
    EXPECT_TRUE (engine.isSupervising());
    ASSERT_TRUE (feedUntilSpectra (engine, sine, out, spectra));
    EXPECT_EQ (engine.getCurrentProcessor(), p8192);
    // The processor changed during the pushes, but the workers follow on the message thread, so
    // their state has to be waited for.
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return p8192->isThreadRunning() && !p2048->isThreadRunning() && !engine.isSupervising(); },
                                    waitMs));

    // The same frequency is bin 400 of 8192.
    EXPECT_NEAR (scaled (spectra, 0, 400, 8192), 1.0f, 0.01f);
    EXPECT_NEAR (scaled (spectra, 1, 400, 8192), 0.5f, 0.005f);
}

// The switch has reached the audio side only: the current processor is the new one while the old
// worker still runs. Stopping now has to end the old worker and also cancel the move, or a late
// message would start the new worker with the analyser off.
TEST (AnalysisEngineThread, StoppingWinsOverASwitchNotYetCarriedOutAndStartingResumes)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    auto* p8192 = engine.getProcessorForOrder (13);
    SineSource sine (100, 2048);

    engine.startCurrent();
    engine.pushSamples (sine.next());
    engine.pushSamples (sine.block);
    ASSERT_TRUE (engine.getCurrentProcessor()->isThreadRunning());

    engine.setResolutionIndex (10);
    engine.pushSamples (sine.next());
    engine.pushSamples (sine.block);
    ASSERT_EQ (engine.getCurrentProcessor(), p8192);

    engine.stopCurrent(); // the analyser is switched off before the switch reached the message thread
    qvtest::pumpMessages (100);
    // Orders 9 to 13, sizes 512 to 8192, are the ones with a processor; for others
    // getProcessorForOrder returns null.
    for (int order = 9; order <= 13; ++order)
        EXPECT_FALSE (engine.getProcessorForOrder (order)->isThreadRunning()) << order;
    EXPECT_FALSE (engine.isSupervising());

    // Starts the worker of the processor that is current now, although the move to it was never
    // carried out before the stop.
    engine.startCurrent();
    EXPECT_TRUE (p8192->isThreadRunning());

    // A worker still running when the engine goes is stopped by it.
}

TEST (AnalyserFeedThread, InstanceFeedsInAndOutTapsBeforeAndAfterTheFilter)
{
    struct Case
    {
        int channels;
        bool engaged;
    };
    for (auto c : {Case{2, false}, Case{1, false}, Case{2, true}, Case{1, true}})
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, engaged " << c.engaged);
        qvtolm::PluginInstance instance;
        EXPECT_EQ (instance.getTapIn(), 0);
        EXPECT_EQ (instance.getTapOut(), 1);

        instance.setPlayConfigDetails (c.channels, c.channels, rate, 512);
        instance.prepareToPlay (rate, 512);
        instance.getAnalysisEngine().startCurrent();
        EXPECT_EQ (instance.getAnalysisEngine().getSampleRate(), rate);
        instance.getParamsManager().setAutomatableValue (nullptr, qvtolm::Param::hpfFrequency, 250.0f);
        instance.getParamsManager().setAutomatableValue (nullptr, qvtolm::Param::hpfEngage, c.engaged ? 1.0f : 0.0f);

        // Bin 2 of 2048 at 48 kHz is about 47 Hz, far below the filter's corner.
        SineSource sine (2, 2048, c.channels);
        juce::AudioBuffer<float> buffer (c.channels, 512);
        juce::MidiBuffer midi;
        auto spectra = spectrumBuffers();
        int reads = 0;
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        {
                                            // processBlock works in place, so it gets a copy of
                                            // the source block.
                                            buffer.makeCopyOf (sine.next(), true);
                                            instance.processBlock (buffer, midi);
                                            // Waits for the sixth spectrum so that the start of
                                            // the audio, with its partly empty frame and the
                                            // filter's onset, is no longer in what is measured.
                                            return instance.getAnalysisEngine().readSpectrum (spectra) && ++reads >= 6; },
                                        waitMs));

        const auto in = scaled (spectra, 0, 2, 2048), out = scaled (spectra, 1, 2, 2048);
        // Holds for two channels as well: the same sine in both must read 1, not 2.
        EXPECT_NEAR (in, 1.0f, 0.01f);
        if (c.engaged)
        {
            // At 47 Hz against a 250 Hz corner a first-order slope would still pass about 0.18, so
            // this bound holds only for a steeper filter.
            EXPECT_LT (out, 0.05f * in);
        }
        else
        {
            // Exact equality is meant: a disengaged filter must hand on every sample unchanged,
            // and equal samples framed alike give equal spectra.
            for (int bin = 0; bin < 1024; ++bin)
                ASSERT_EQ (spectra[0].getSample (0, bin), spectra[1].getSample (0, bin)) << bin;
        }
    }
}

namespace
{
juce::AudioBuffer<float> filledBlock (float value, int numSamples = 512)
{
    juce::AudioBuffer<float> block (1, numSamples);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), value, numSamples);
    return block;
}
} // namespace

TEST (AnalysisEngineThread, SupervisingTimerRunsOnlyWhileASwitchIsPending)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    EXPECT_FALSE (engine.isSupervising()) << "an idle engine wakes nobody";

    // Nothing runs while no analyser wants the workers, whatever is requested.
    engine.setResolutionIndex (10);
    EXPECT_FALSE (engine.isSupervising());
    engine.pushSamples (filledBlock (0.0f));
    engine.pushSamples (filledBlock (0.0f));
    // Stands in for a timer tick, so the test does not depend on timing.
    engine.supervise();
    EXPECT_FALSE (engine.isSupervising());
    EXPECT_FALSE (engine.getCurrentProcessor()->isThreadRunning());

    // The pushes above have already made order 13 current, so its worker starts directly and no
    // switch is left to supervise.
    engine.startCurrent();
    EXPECT_TRUE (engine.getProcessorForOrder (13)->isThreadRunning());
    EXPECT_FALSE (engine.isSupervising());

    // For indices 0 to 13 the order is the index plus 3, so 9 asks for order 12, or 4096 points.
    engine.setResolutionIndex (9);
    EXPECT_TRUE (engine.isSupervising());
    engine.pushSamples (filledBlock (0.0f));
    engine.pushSamples (filledBlock (0.0f));
    engine.supervise();
    EXPECT_FALSE (engine.isSupervising());
    EXPECT_TRUE (engine.getProcessorForOrder (12)->isThreadRunning());
    EXPECT_FALSE (engine.getProcessorForOrder (13)->isThreadRunning());

    // A request that no processor can carry out is not pending.
    engine.setResolutionIndex (12);
    EXPECT_FALSE (engine.isSupervising());

    // No audio follows, so this request is still pending when stopCurrent has to end the
    // supervision.
    engine.setResolutionIndex (6);
    EXPECT_TRUE (engine.isSupervising());
    engine.stopCurrent();
    EXPECT_FALSE (engine.isSupervising());
    for (int order = 9; order <= 13; ++order)
        EXPECT_FALSE (engine.getProcessorForOrder (order)->isThreadRunning()) << order;
}

TEST (AnalysisEngineThread, ASwitchWaitingForAudioStopsTheTimerAndATickCarriesItOutWhenAudioReturns)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    engine.startCurrent();

    // No audio (transport stopped, no device): the timer gives up after its bound, not before,
    // and however much time passes, nothing wakes the message thread.
    engine.setResolutionIndex (9);
    // Counts from 1, so it makes one tick fewer than the bound; the single call after the check is
    // the one that reaches it.
    for (int tick = 1; tick < qvtolm::AnalysisEngine::idleTicksBeforePause; ++tick)
        engine.supervise();
    EXPECT_TRUE (engine.isSupervising());
    engine.supervise();
    EXPECT_FALSE (engine.isSupervising());
    EXPECT_TRUE (engine.getProcessorForOrder (11)->isThreadRunning()) << "the old worker stays";

    // A new request starts it again, for as long again.
    engine.setResolutionIndex (10);
    EXPECT_TRUE (engine.isSupervising());
    // Counts from 0 and makes the full number of ticks, which shows that the new request restarted
    // the count.
    for (int tick = 0; tick < qvtolm::AnalysisEngine::idleTicksBeforePause; ++tick)
        engine.supervise();
    ASSERT_FALSE (engine.isSupervising());

    // Audio returns: the audio thread switches, and the analyser's tick moves the worker.
    engine.pushSamples (filledBlock (0.0f));
    engine.pushSamples (filledBlock (0.0f));
    EXPECT_EQ (engine.getCurrentProcessor()->getFftOrder(), 13);
    EXPECT_FALSE (engine.getProcessorForOrder (13)->isThreadRunning()) << "started only on the message thread";
    engine.carryOutSwitch();
    EXPECT_TRUE (engine.getProcessorForOrder (13)->isThreadRunning());
    EXPECT_FALSE (engine.getProcessorForOrder (11)->isThreadRunning());
    EXPECT_FALSE (engine.isSupervising());
    engine.stopCurrent();
}

TEST (AnalysisEngineThread, AfterAStartTheFirstSpectrumHoldsOnlyNewAudio)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    auto* processor = engine.getCurrentProcessor();
    auto spectra = spectrumBuffers();

    // A loud tone arrives while the analyser is off; the ring keeps it.
    SineSource sine (100, 2048);
    // 40 blocks of 512 are 20480 samples per tap. They fit in the ring and no worker takes any
    // out.
    for (int i = 0; i < 40; ++i)
    {
        engine.pushSamples (sine.next());
        engine.pushSamples (sine.block);
    }
    ASSERT_GT (processor->getNumReady(), 20000);

    engine.startCurrent();
    const auto silence = filledBlock (0.0f);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    {
                                        engine.pushSamples (silence);
                                        engine.pushSamples (silence);
                                        return (bool) engine.readSpectrum (spectra); },
                                    waitMs));
    // Compared with exact zero, since even a few samples of the old tone in the frame would leave
    // something in the bins.
    for (int tap = 0; tap < 2; ++tap)
        for (int bin = 0; bin < 1024; ++bin)
            ASSERT_EQ (spectra[(size_t) tap].getSample (0, bin), 0.0f) << tap << " " << bin;
}

TEST (AnalysisEngineThread, AReaderNeverGetsTheSpectrumHeldBeforeAClear)
{
    qvtolm::AnalysisWorker processor (11, 2);
    processor.addTap();
    processor.addTap();
    auto spectra = spectrumBuffers();
    // Four blocks are 2048 samples, two hops of 1024. One step makes a spectrum and leaves a hop
    // waiting, so the later step has both a clear and audio to deal with.
    for (int i = 0; i < 4; ++i)
    {
        processor.pushSamples (filledBlock (1.0f));
        processor.pushSamples (filledBlock (1.0f));
    }
    ASSERT_TRUE (processor.processOverlap());
    ASSERT_TRUE (processor.hasNewData());

    // The reader holds the lock while the step that carries out the clear waits for it: in between,
    // the old spectrum must not be readable.
    processor.clearBuffers();
    // Declared outside the locked scope because the join must come after the lock is released;
    // joining inside would wait for a thread that waits for this lock.
    std::thread worker;
    {
        const juce::ScopedLock sl (processor.getLock());
        worker = std::thread ([&]
                              { processor.processOverlap(); });
        juce::Thread::sleep (50);
        // A juce::CriticalSection is re-entrant, so a read on the thread that holds it cannot
        // block on it. A result of 0 means that nothing was read.
        EXPECT_EQ (processor.readSpectrum (spectra), 0);
    }
    worker.join();
    EXPECT_EQ (processor.readSpectrum (spectra), 0);
}

TEST (AnalysisEngineThread, WorkerFlushesDenormalsToZero)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    engine.startCurrent();
    auto spectra = spectrumBuffers();

    // With denormals taken as zero, a block of them is silence.
    const auto tiny = filledBlock (1.0e-40f);
    // 1e-40 lies below the smallest normal float, about 1.2e-38. This makes sure that the test
    // thread itself still sees it as nonzero.
    ASSERT_NE (tiny.getSample (0, 0), 0.0f);
    int reads = 0;
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    {
                                        engine.pushSamples (tiny);
                                        engine.pushSamples (tiny);
                                        return engine.readSpectrum (spectra) && ++reads >= 3; },
                                    waitMs));
    // Without flushing, bin 0 would hold about 2048 * 1e-40 = 2e-37, which is a normal float and
    // not zero.
    for (int bin = 0; bin < 1024; ++bin)
        ASSERT_EQ (spectra[0].getSample (0, bin), 0.0f) << bin;
}

TEST (AnalysisEngineThread, ASwitchOnTheAudioThreadNeitherStopsStartsNorClearsAWorker)
{
    qvtolm::AnalysisEngine engine (2);
    engine.addTap();
    engine.addTap();
    auto* p2048 = engine.getProcessorForOrder (11);
    auto* p8192 = engine.getProcessorForOrder (13);
    engine.startCurrent();
    ASSERT_TRUE (p2048->isThreadRunning());

    // The new processor's lock is held here, so a clear that took it would not return.
    engine.setResolutionIndex (10);
    std::atomic<bool> switched{false};
    std::thread audio;
    {
        const juce::ScopedLock sl (p8192->getLock());
        audio = std::thread ([&]
                             {
                                 const auto block = filledBlock (0.25f);
                                 engine.pushSamples (block);
                                 engine.pushSamples (block);
                                 switched = true; });
        // Waits at most 500 * 10 ms, or 5 seconds, for the other thread.
        for (int i = 0; i < 500 && !switched; ++i)
            juce::Thread::sleep (10);
        // EXPECT and not ASSERT: returning here would destroy a thread not yet joined, which
        // terminates the program. Going on releases the lock, so a blocked push can finish and be
        // joined.
        EXPECT_TRUE (switched) << "the switch waited for a lock";
    }
    audio.join();

    // No message has been handled since: the workers are as they were.
    EXPECT_EQ (engine.getCurrentProcessor(), p8192);
    EXPECT_TRUE (p2048->isThreadRunning());
    EXPECT_FALSE (p8192->isThreadRunning());

    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return p8192->isThreadRunning() && !p2048->isThreadRunning(); },
                                    waitMs));
}
