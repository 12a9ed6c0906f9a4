/*
 * Holds the editor's layout arithmetic to fixed numbers and to rules swept over many inputs,
 * without creating an editor. Stored settings are brought into range, then the panel, analyser and
 * height choice pick a layout index, and the index gives a base height at scale 1. From there the
 * tests go both ways: from scale and base height to a window size, and from a size imposed from
 * outside back to the largest whole percent that fits. The last test splits such windows into
 * their parts and checks that rounding opens no gap between them.
 */
#include "core/ScaleFactor.h"
#include "editor/EditorLayout.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace juce;
using namespace qvtolm;

TEST (EditorLayout, LayoutIndexFromAnalyserPanelAndHeightChoice)
{
    struct Case
    {
        bool analyser, panel;
        int choice, index;
        float height;
    };
    // Without the analyser the index is 0 or 1, for the panel closed or open. With it, the choice
    // is held to 0..2 and added to 2 or 5: choice 5 with the panel closed gives 2 + 2 = 4, choice
    // -1 with it open gives 5 + 0 = 5. The heights are whole or half numbers, which a float holds
    // exactly, so plain equality will do.
    const Case cases[] = {
        {false, false, 0, 0, 222.0f},
        {false, false, 2, 0, 222.0f}, // the height choice only matters with the analyser
        {false, true, 1, 1, 312.0f},
        {true, false, 0, 2, 419.0f},
        {true, false, 1, 3, 517.5f},
        {true, false, 2, 4, 616.0f},
        {true, true, 0, 5, 509.0f},
        {true, true, 1, 6, 607.5f},
        {true, true, 2, 7, 706.0f},
        {true, false, 5, 4, 616.0f},
        {true, true, -1, 5, 509.0f},
    };
    for (auto& c : cases)
    {
        const auto index = EditorLayout::layoutIndex (c.analyser, c.panel, c.choice);
        EXPECT_EQ (index, c.index) << c.analyser << c.panel << c.choice;
        EXPECT_EQ (EditorLayout::baseHeight (index), c.height);
    }
    // An index outside 0..7 takes the height of the nearer end.
    EXPECT_EQ (EditorLayout::baseHeight (-4), 222.0f);
    EXPECT_EQ (EditorLayout::baseHeight (99), 706.0f);
}

TEST (EditorLayout, StoredValuesAreBroughtIntoRange)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct ScaleCase
    {
        var value;
        float scale;
    };
    // Infinity goes to 1 and not to the nearer limit, so finiteness has to be settled before the
    // clamp to 0.5..2. Text is read as a number, and an unset var counts as 1, not as 0.
    const ScaleCase scales[] = {{1.25, 1.25f}, {3.0, 2.0f}, {0.1, 0.5f}, {-2, 0.5f}, {nan, 1.0f}, {inf, 1.0f}, {-inf, 1.0f}, {var(), 1.0f}, {"1.5", 1.5f}, {(int64) 7, 2.0f}};
    for (auto& c : scales)
        EXPECT_EQ (ScaleFactor::sanitise (c.value), c.scale) << c.value.toString();

    struct ChoiceCase
    {
        var value;
        int choice;
    };
    // The fraction is cut off, not rounded: 1.7 gives 1. NaN and an unset var become 0, the lowest
    // analyser.
    const ChoiceCase choices[] = {{1, 1}, {5, 2}, {-3, 0}, {1.7, 1}, {nan, 0}, {var(), 0}, {true, 1}};
    for (auto& c : choices)
        EXPECT_EQ (EditorLayout::sanitiseHeightChoice (c.value), c.choice) << c.value.toString();
}

TEST (EditorLayout, HostSizeBecomesTheLargestWholePercentThatFits)
{
    struct Case
    {
        int w, h;
        float baseHeight, scale;
    };
    // Either side can be the limit: 1500 x 575 is held by its width, as 127 % needs 1501 columns,
    // while 1500 x 450 is held by its height, as 108 % of 419 needs 453 rows.
    const Case cases[] = {
        {1182, 607, 607.5f, 0.99f}, // 1.0 would need 608 rows
        {1182, 608, 607.5f, 1.0f},
        {1300, 2000, 607.5f, 1.10f}, // the narrower side decides; 1300.2 rounds to 1300 and fits
        {5000, 911, 607.5f, 1.50f},
        {591, 304, 607.5f, 0.50f}, // the smallest size the constrainer allows shows everything
        {999, 2000, 222.0f, 0.84f},
        {1500, 575, 419.0f, 1.26f},
        {1500, 450, 419.0f, 1.07f},
        {100, 100, 607.5f, 0.50f}, // nothing fits: the smallest scale
        {9000, 9000, 607.5f, 2.0f},
    };
    for (auto& c : cases)
        EXPECT_FLOAT_EQ (EditorLayout::scaleForWindowSize ({c.w, c.h}, c.baseHeight), c.scale) << c.w << " x " << c.h << " at " << c.baseHeight;
}

TEST (EditorLayout, ScaleForAnyHostSizeFitsAndNoLargerPercentWould)
{
    // Sizes around the constrainer's limits, odd aspect ratios and off-by-one widths.
    const Point<int> sizes[] = {{591, 111}, {591, 304}, {592, 600}, {600, 200}, {700, 1500}, {999, 256}, {999, 367}, {1000, 1000}, {1183, 223}, {1190, 256}, {1489, 300}, {1500, 450}, {1500, 575}, {1501, 2000}, {1773, 911}, {2000, 300}, {2364, 1412}, {2363, 1411}, {3000, 700}, {4000, 4000}};
    for (int index = 0; index < EditorLayout::numLayouts; ++index)
    {
        const auto h = EditorLayout::baseHeight (index);
        for (auto size : sizes)
        {
            const auto scale = EditorLayout::scaleForWindowSize (size, h);
            const auto percent = (int) std::lround (scale * 100.0f);
            EXPECT_FLOAT_EQ (scale, (float) percent / 100.0f);
            ASSERT_GE (percent, 50);
            ASSERT_LE (percent, 200);

            const auto content = EditorLayout::windowSize (scale, h);
            // If even the window at 50 % is too large, the scale stays at 0.5 and the content runs
            // over: 591 x 111 is enough for layout 0, but layout 2 needs 210 rows.
            const auto fitsAtAll = EditorLayout::windowSize (0.5f, h);
            if (fitsAtAll.x <= size.x && fitsAtAll.y <= size.y)
            {
                EXPECT_LE (content.x, size.x) << "layout " << index << ", " << size.x << " x " << size.y;
                EXPECT_LE (content.y, size.y) << "layout " << index << ", " << size.x << " x " << size.y;
                // The menu bar and the main view are drawn 1182 x scale wide.
                EXPECT_LE (std::floor (scale * (float) EditorLayout::referenceWidth), (float) size.x);
            }
            else
            {
                EXPECT_EQ (percent, 50);
            }

            if (percent < 200)
            {
                // One percent more must break at least one side, otherwise the scale was not the
                // largest. At 200 % there is no larger step to try.
                const auto larger = EditorLayout::windowSize ((float) (percent + 1) / 100.0f, h);
                EXPECT_TRUE (larger.x > size.x || larger.y > size.y) << "layout " << index << ", " << size.x << " x " << size.y;
            }
        }
    }
}

TEST (EditorLayout, PartsMeetSpanOneWidthAndEndInsideTheEditor)
{
    struct Inputs
    {
        bool panel, analyser;
        int choice;
    };
    // The panel comes first here and in geometry(), but layoutIndex() takes the analyser first.
    // Both are bool, so a swap compiles and merely picks another layout.
    const Inputs layouts[] = {{false, false, 0}, {true, false, 0}, {false, true, 0}, {false, true, 1}, {false, true, 2}, {true, true, 0}, {true, true, 1}, {true, true, 2}};

    // Every layout at every whole percent, in an editor of its window's size, a pixel smaller
    // (kept as the scale's) and larger (the rest is background).
    for (const auto& in : layouts)
        for (int percent = 50; percent <= 200; ++percent)
        {
            const auto scale = (float) percent / 100.0f;
            const auto own = EditorLayout::windowSize (scale, EditorLayout::baseHeight (EditorLayout::layoutIndex (in.analyser, in.panel, in.choice)));
            for (auto editor : {own, own - Point<int> (1, 1), own + Point<int> (300, 200)})
            {
                SCOPED_TRACE (String (percent) + " %, panel " + String ((int) in.panel) + ", analyser " + String ((int) in.analyser) + ", choice " + String (in.choice) + ", editor " + editor.toString());
                const auto g = EditorLayout::geometry (scale, in.panel, in.analyser, in.choice, editor);
                const Rectangle<int> inside (editor.x, editor.y);

                // The content is the scale's own window cut to the editor: a pixel less in the
                // smaller editor, unchanged in the other two. The checks below measure against it,
                // hence the ASSERT.
                ASSERT_EQ (g.content, Rectangle<int> (jmin (own.x, editor.x), jmin (own.y, editor.y)));
                EXPECT_EQ (g.menuBar.getY(), 0);
                EXPECT_EQ (g.menuBar.getBottom(), in.panel ? g.snapshotPanel.getY() : g.mainView.getY());
                if (in.panel)
                {
                    EXPECT_EQ (g.snapshotPanel.getBottom(), g.mainView.getY());
                }
                EXPECT_EQ (in.analyser ? g.analyser.getBottom() : g.mainView.getBottom(), g.content.getBottom());
                if (in.analyser)
                {
                    EXPECT_EQ (g.analyser.getY(), g.mainView.getBottom());
                }

                std::vector<Rectangle<int>> shown{g.menuBar, g.mainView};
                if (in.panel)
                    shown.push_back (g.snapshotPanel);
                if (in.analyser)
                    shown.push_back (g.analyser);
                for (auto part : shown)
                {
                    EXPECT_EQ (part.getWidth(), g.content.getWidth()) << part.toString();
                    EXPECT_TRUE (inside.contains (part)) << part.toString();
                }
                EXPECT_EQ (g.resizeCorner.getBottomRight(), g.content.getBottomRight());

                // Drawn through its transform, a part of the design space covers its pixels exactly.
                const auto main = EditorLayout::mainViewBoundsFor (in.panel);
                EXPECT_EQ (EditorLayout::menuBarBounds.transformedBy (EditorLayout::designToPixels (EditorLayout::menuBarBounds, g.menuBar)), g.menuBar);
                EXPECT_EQ (EditorLayout::snapshotPanelBounds.transformedBy (EditorLayout::designToPixels (EditorLayout::snapshotPanelBounds, g.snapshotPanel)), g.snapshotPanel);
                EXPECT_EQ (main.transformedBy (EditorLayout::designToPixels (main, g.mainView)), g.mainView);
            }
        }
}
