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
    // At a fractional scale too, where the columns are placed on the device's pixels of a
    // window that holds the view.
    Component window;
    window.setSize (view->getWidth() + 3, view->getHeight());
    window.addAndMakeVisible (*view);
    view->setTopLeftPosition (3, 0);
    Image scaledImage (Image::RGB, view->getWidth() * 5 / 4 + 1, view->getHeight() * 5 / 4 + 1, true);
    Graphics scaled (scaledImage);
    scaled.addTransform (AffineTransform::scale (1.25f));
    view->paintEntireComponent (scaled, false);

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
        view->paint (scaled);
    }
    EXPECT_EQ (counter.count(), 0);
    window.removeChildComponent (view.get());
}
