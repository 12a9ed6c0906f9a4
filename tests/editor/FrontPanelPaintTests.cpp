#include "controls/ButtonDiode.h"
#include "controls/ScreenImage.h"
#include "core/ParameterIndices.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginInstance.h"
#include "support/ImageProbe.h"
#include "support/RepaintRecorder.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
struct PaintFixture : testing::Test
{
    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    std::unique_ptr<PluginEditor> editor;

    void open (double scale)
    {
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, scale);
        editor.reset (dynamic_cast<PluginEditor*> (instance.createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    Image paintEditor()
    {
        Image image (Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        Graphics g (image);
        editor->paintEntireComponent (g, true);
        return image;
    }

    // The front panel's transform into the editor: its position, then the editor's scale.
    AffineTransform panelToEditor()
    {
        auto& view = editor->getMainView();
        return AffineTransform::translation (view.getPosition().toFloat()).followedBy (view.getTransform());
    }

    Rectangle<int> inEditor (const Component& c)
    {
        return c.getBounds().toFloat().transformedBy (panelToEditor()).getSmallestIntegerContainer();
    }
};

int luminance (PixelARGB p)
{
    return (p.getRed() * 3 + p.getGreen() * 6 + p.getBlue()) / 10;
}

// What differs from `background` inside `area`: the summed difference and the rows it spans.
struct Ink
{
    long total = 0;
    int top = -1, bottom = -1;
};

Ink inkBetween (const Image& picture, const Image& background, Rectangle<int> area, int threshold = 24)
{
    Ink ink;
    area = area.getIntersection (picture.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const int d = std::abs (luminance (picture.getPixelAt (x, y).getPixelARGB()) - luminance (background.getPixelAt (x, y).getPixelARGB()));
            ink.total += d;
            if (d >= threshold)
            {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
            }
        }
    return ink;
}
} // namespace

// The text of every caption, as the panel shows it, against the same text drawn alone on the same
// picture with nothing to clip it.
TEST_F (PaintFixture, CaptionsHoldTheSameInkAsTheirTextDrawnWithoutAClip)
{
    for (const double scale : {1.0, 2.0, 0.61})
    {
        open (scale);
        for (int i = 0; i < MainView::numEncoders; ++i)
        {
            SCOPED_TRACE (String ("scale ") + String (scale) + ", encoder " + String (i));
            auto& caption = editor->getMainView().getEncoder (i).getCaption();
            const auto shown = paintEditor();
            caption.setVisible (false);
            const auto hidden = paintEditor();
            caption.setVisible (true);

            auto alone = hidden.createCopy();
            {
                Graphics g (alone);
                g.addTransform (AffineTransform::translation (caption.getTextBox().getPosition().toFloat()).followedBy (panelToEditor()));
                g.setColour (caption.getColour());
                g.setFont (caption.getFont());
                const int rows = caption.getLines().size();
                const int rowHeight = caption.getTextBox().getHeight() / rows;
                for (int line = 0; line < rows; ++line)
                    g.drawFittedText (caption.getLines()[line], 0, line * rowHeight, caption.getTextBox().getWidth(), rowHeight,
                                      Justification::centred, 1, 0.0f);
            }

            // Well round the caption, so that nothing a clip would cut lies outside.
            const auto area = inEditor (caption).expanded (roundToInt (10 * scale));
            const auto inPanel = inkBetween (shown, hidden, area);
            const auto drawnAlone = inkBetween (alone, hidden, area);
            ASSERT_GT (drawnAlone.total, 0);
            EXPECT_NEAR ((double) inPanel.total, (double) drawnAlone.total, 0.03 * (double) drawnAlone.total);
            // Copies land on whole pixels, at most half a pixel from where the text itself falls.
            const int slack = scale == 2.0 ? 0 : 1;
            EXPECT_NEAR (inPanel.top, drawnAlone.top, slack);
            EXPECT_NEAR (inPanel.bottom, drawnAlone.bottom, slack);
        }
    }
}

TEST_F (PaintFixture, DraggingAKnobRepaintsOnlyThatKnobAndItsValueLabel)
{
    for (const double scale : {1.0, 2.0})
    {
        SCOPED_TRACE (scale);
        open (scale);
        editor->setVisible (true); // as in a window: repaints go up to it
        paintEditor();
        auto& recorder = qvtest::RepaintRecorder::installOn (*editor);

        // The first change of a new undo step lights the undo button, which is no repaint of the
        // knob's: a clock that stands still keeps the drag in the current step.
        model.getUndoManager().setClock ([]
                                         { return 0u; });

        auto& knob = editor->getMainView().getEncoder (1);
        const auto allowed = inEditor (knob).getUnion (inEditor (knob.getValueLabel()));
        qvtest::SyntheticMouse mouse{knob};
        mouse.press (117, 117);
        recorder.clear(); // the press shows the value label once
        mouse.dragTo (110);
        mouse.dragTo (100);

        EXPECT_GT (model.getAutomatableValue (Param::loCut), 0.0f);
        ASSERT_FALSE (recorder.requests.isEmpty());
        EXPECT_LE (recorder.requests.size(), 6) << "a few areas per step";
        for (auto& area : recorder.requests)
            EXPECT_TRUE (allowed.contains (area)) << area.toString() << " outside " << allowed.toString();

        // What is repainted shows the knob as a full repaint does.
        auto full = paintEditor();
        auto partial = full.createCopy();
        mouse.dragTo (80);
        recorder.paintPendingInto (partial);
        full = paintEditor();
        EXPECT_TRUE (qvtest::samePixels (partial, full));
        mouse.release();
        editor->setCachedComponentImage (nullptr);
    }
}

TEST_F (PaintFixture, APlainRepaintComposesNothingAgainAndAScaleChangeOnlyWhatItMust)
{
    open (1.0);
    const auto first = paintEditor();
    auto& caption = editor->getMainView().getEncoder (0).getCaption();
    auto* cache = dynamic_cast<ScreenImage::ComponentCache*> (caption.getCachedComponentImage());
    ASSERT_NE (cache, nullptr);
    const int renders = cache->getNumRenders();
    const auto* knobPicture = editor->getFrontPanelLookAndFeel().getBodyImage().getPixelData();

    EXPECT_TRUE (qvtest::samePixels (paintEditor(), first));
    EXPECT_EQ (cache->getNumRenders(), renders);

    model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, 2.0);
    paintEditor();
    paintEditor();
    EXPECT_EQ (cache->getNumRenders(), renders + 1);
    // The knobs' own images stay; only their screen copies follow the scale.
    EXPECT_EQ (editor->getFrontPanelLookAndFeel().getBodyImage().getPixelData(), knobPicture);

    model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, 1.0);
    EXPECT_TRUE (qvtest::samePixels (paintEditor(), first)) << "back at the first scale, the same picture";
}

//==============================================================================
TEST (ScreenImages, ResizingAveragesWhatEachPixelCovers)
{
    // A 4 x 4 chequerboard of opaque white and transparent pixels.
    Image board (Image::ARGB, 4, 4, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((x + y) % 2 == 0)
                board.setPixelAt (x, y, Colours::white);

    const auto half = ScreenImage::resized (board, 0.5f);
    ASSERT_EQ (half.getBounds(), Rectangle<int> (0, 0, 2, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            const auto p = half.getPixelAt (x, y);
            EXPECT_EQ (p.getAlpha(), 128) << x << ", " << y;
            EXPECT_EQ (p.getRed(), 255) << "white at half alpha";
        }

    // Any factor keeps the coverage: a third of the width keeps the total alpha of what is covered.
    Image bar (Image::ARGB, 9, 3, true);
    bar.clear ({3, 0, 3, 3}, Colours::white);
    const auto third = ScreenImage::resized (bar, 1.0f / 3.0f);
    ASSERT_EQ (third.getBounds(), Rectangle<int> (0, 0, 3, 1));
    EXPECT_EQ (third.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (third.getPixelAt (1, 0).getAlpha(), 255);
    EXPECT_EQ (third.getPixelAt (2, 0).getAlpha(), 0);

    EXPECT_EQ (ScreenImage::resized (board, 1.0f), board) << "its own size is the image itself";
    const auto opaque = ScreenImage::resized (board, 0.5f, Image::RGB);
    EXPECT_EQ (opaque.getFormat(), Image::RGB);
    EXPECT_TRUE (ScreenImage::resized ({}, 0.5f).isNull());
    EXPECT_EQ (ScreenImage::resized (board, std::nanf ("")), board);
}

TEST (ScreenImages, ACopyIsBlittedOnTheNearestWholePixelAndMadeAgainOnlyForANewScaleOrSource)
{
    Image source (Image::ARGB, 40, 40, true);
    source.clear ({10, 10, 20, 20}, Colours::red);

    ScreenImage::Cache cache;
    Image target (Image::ARGB, 40, 40, true);
    const auto paintAt = [&] (float scale, Point<float> origin)
    {
        target.clear (target.getBounds());
        Graphics g (target);
        g.addTransform (AffineTransform::scale (scale).translated (origin));
        cache.paintImage (g, source);
    };

    paintAt (0.5f, {3.5f, 0.25f});
    const auto copy = cache.getImage();
    EXPECT_EQ (copy.getBounds(), Rectangle<int> (0, 0, 20, 20));
    // The origin (3.5, 0.25) goes to the pixel (4, 0); the copy's red square (5 .. 14) follows it unresampled.
    EXPECT_EQ (target.getPixelAt (4 + 5, 0 + 5), Colour (Colours::red));
    EXPECT_EQ (target.getPixelAt (4 + 4, 0 + 5).getAlpha(), 0);
    EXPECT_EQ (target.getPixelAt (4 + 14, 0 + 14), Colour (Colours::red));
    EXPECT_EQ (target.getPixelAt (4 + 15, 0 + 14).getAlpha(), 0);

    paintAt (0.5f, {0.0f, 0.0f});
    EXPECT_EQ (cache.getImage(), copy) << "a move is no reason to make it again";
    paintAt (0.25f, {0.0f, 0.0f});
    EXPECT_EQ (cache.getImage().getWidth(), 10);
    source.clear ({0, 0, 1, 1}, Colours::blue);
    const auto before = cache.getImage();
    paintAt (0.25f, {0.0f, 0.0f});
    EXPECT_EQ (cache.getImage(), before) << "the same source image, changed in place, is the same source";
    const auto other = source.createCopy();
    ScreenImage::Cache second;
    Graphics g (target);
    second.paintImage (g, other);
    EXPECT_EQ (second.getImage(), other) << "at scale 1 the source itself is blitted";
}

// At small sizes an unlit LED is a handful of pixels; made from its own image by averaging, its
// coverage stays that of a disc of its diameter, without the gaps and corners that sampling the
// large image leaves.
TEST (ScreenImages, UnlitLedsStayRoundDownToHalfSize)
{
    ButtonDarkDiode led;
    led.setBounds (0, 0, 30, 30); // its size in the front panel at every scale
    const double diameter = 15.0; // the lens with its ring: 30 less two bezels of a quarter

    for (const float editorScale : {0.5f, 0.61f})
    {
        SCOPED_TRACE (editorScale);
        const float pixelScale = 0.5f * editorScale;
        Image target (Image::ARGB, 20, 20, true);
        {
            Graphics g (target);
            g.addTransform (AffineTransform::scale (pixelScale));
            led.paintEntireComponent (g, true);
        }

        // The disc's coverage of each pixel, sampled 16 x 16 times.
        const double centre = 15.0 * pixelScale, radius = 0.5 * diameter * pixelScale;
        double error = 0.0, area = 0.0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
            {
                int inside = 0;
                for (int sy = 0; sy < 16; ++sy)
                    for (int sx = 0; sx < 16; ++sx)
                        inside += std::hypot (x + (sx + 0.5) / 16.0 - centre, y + (sy + 0.5) / 16.0 - centre) < radius ? 1 : 0;
                const double ideal = inside / 256.0;
                error += std::abs (target.getPixelAt (x, y).getAlpha() / 255.0 - ideal);
                area += ideal;
            }
        // Sampling the large image is off by 15 to 21 % here, mostly in gaps of the ring.
        EXPECT_LT (error / area, 0.13) << "coverage off by " << error << " of " << area;
    }
}
