#include "AnalyserPanelFixture.h"
#include "support/AllocationCounter.h"

// Counted with the allocation tests' own operator new, which lives in their executable only.
using namespace juce;
using namespace qvtolm;
using namespace analysertest;

TEST_F (PanelTest, NothingAllocatesInATickOrAPaint)
{
    view->setEdgeFadeDepth (80);
    Noise noise (0.3f);
    feed (noise, 40); // sizes settled and caches built
    Image image (Image::RGB, view->getWidth(), view->getHeight(), true);
    Graphics g (image);
    view->paintEntireComponent (g, false);

    const qvtest::ScopedAllocationCounter counter;
    for (int i = 0; i < 20; ++i)
    {
        noise.fill (block);
        engine.pushSamples (block);
        engine.pushSamples (block);
        counter.pause();
        while (engine.getCurrentProcessor()->processOverlap())
        {
        }
        counter.resume();
        analyser().refresh();
        view->paint (g);
    }
    EXPECT_EQ (counter.count(), 0);
}
