#include "core/ScaleFactor.h"
#include "editor/EditorLayout.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace juce;

TEST (EditorLayout, LayoutIndexFromAnalyserPanelAndHeightChoice)
{
    struct Case
    {
        bool analyser, panel;
        int choice, index;
        float height;
    };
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
    const ScaleCase scales[] = {{1.25, 1.25f}, {3.0, 2.0f}, {0.1, 0.5f}, {-2, 0.5f}, {nan, 1.0f}, {inf, 1.0f}, {-inf, 1.0f}, {var(), 1.0f}, {"1.5", 1.5f}, {(int64) 7, 2.0f}};
    for (auto& c : scales)
        EXPECT_EQ (ScaleFactor::sanitise (c.value), c.scale) << c.value.toString();

    struct ChoiceCase
    {
        var value;
        int choice;
    };
    const ChoiceCase choices[] = {{1, 1}, {5, 2}, {-3, 0}, {1.7, 1}, {nan, 0}, {var(), 0}, {true, 1}};
    for (auto& c : choices)
        EXPECT_EQ (EditorLayout::sanitiseHeightChoice (c.value), c.choice) << c.value.toString();
}

TEST (EditorLayout, HostSizeBecomesWholePercentInsideTheConstrainer)
{
    QV_ComponentBoundsConstrainer constrainer;
    EditorLayout::configureConstrainer (constrainer, 607.5f); // scales 304/607 .. 2

    struct Case
    {
        int w, h;
        float scale;
    };
    const Case cases[] = {
        {1182, 607, 1.0f},
        {1300, 2000, 1.10f}, // the narrower side decides: nothing is cut off
        {5000, 911, 1.50f},
        {100, 100, 0.51f}, // 0.50082 is the smallest allowed, 51 % the smallest whole percent in it
        {9000, 9000, 2.0f},
    };
    for (auto& c : cases)
        EXPECT_FLOAT_EQ (EditorLayout::scaleForWindowSize ({c.w, c.h}, 607.5f, constrainer), c.scale) << c.w << " x " << c.h;
}
