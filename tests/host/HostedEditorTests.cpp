#include "HostedFixture.h"
#include "ScopedXvfb.h"
#include <cmath>
#include <juce_gui_extra/juce_gui_extra.h>

using namespace juce;

namespace
{
// Opens the plug-in's editor in a window of its own, as a host does.
std::unique_ptr<AudioProcessorEditor> openEditor (AudioPluginInstance& plugin)
{
    std::unique_ptr<AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setVisible (true);
        editor->addToDesktop (0);
    }
    return editor;
}

// JUCE's hosting side queues window-configure work with a raw pointer to its embedding
// component, so a window closed while X still reports changes of the plug-in's window would run
// that work on a deleted object. The plug-in's window is let go first, and the queue drained
// while the embedding component still exists.
void closeEditor (std::unique_ptr<AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;
    qvhost::pumpHostMessages (100);
#if JUCE_LINUX
    for (auto* child : editor->getChildren())
        if (auto* embedding = dynamic_cast<XEmbedComponent*> (child))
            embedding->removeClient();
#endif
    qvhost::pumpHostMessages (200);
    editor.reset();
    qvhost::pumpHostMessages (20);
}

bool hasSize (const Component& c, int w, int h)
{
    return c.getWidth() == w && c.getHeight() == h;
}

struct HostedEditorTest : qvhost::HostedFormatTest
{
};
} // namespace

TEST_P (HostedEditorTest, OpensInAWindowAndTakesTheHostsSizeAsScale)
{
    ASSERT_TRUE (qvhost::hasDisplay()) << "no X display: Xvfb did not start";

    auto plugin = makeInstance();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (qvhost::repeatUntil ([&]
                                      { return hasSize (*editor, 1182, 222); }))
        << editor->getWidth() << " x " << editor->getHeight();

    // The user drags the host's window larger, then smaller: each size becomes the plug-in's
    // scale, so the editor opens again at that size.
    struct Step
    {
        int w, h;
    };
    for (auto step : {Step{1300, 244}, Step{591, 111}})
    {
        editor->setSize (step.w, step.h);
        closeEditor (editor);

        editor = openEditor (*plugin);
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (qvhost::repeatUntil ([&]
                                          { return hasSize (*editor, step.w, step.h); }))
            << "asked for " << step.w << " x " << step.h << ", reopened at " << editor->getWidth() << " x " << editor->getHeight();
    }

    closeEditor (editor);
    plugin.reset();
    qvhost::pumpHostMessages (20);
}

namespace
{
int clampInt (int lowest, int highest, int v)
{
    return v < lowest ? lowest : (v > highest ? highest : v);
}

/** The size the plug-in's editor ends at when its host offers one at 100 % with the analyser
    off: held to the limits 591 .. 2364 x 111 .. 444, and otherwise as offered. */
juce::Point<int> sizeTaken (juce::Point<int> offered)
{
    return {clampInt (591, 2364, offered.x), clampInt (111, 444, offered.y)};
}

/** The window of the largest whole percent from 50 to 200 that fits inside a size. */
juce::Point<int> largestWindowInside (juce::Point<int> size)
{
    int percent = 200;
    while (percent > 50 && (std::rint (1182.0 * percent / 100.0) > size.x || std::rint (222.0 * percent / 100.0) > size.y))
        --percent;
    return {(int) std::rint (1182.0 * percent / 100.0), (int) std::rint (222.0 * percent / 100.0)};
}
} // namespace

TEST_P (HostedEditorTest, AnOfferedSizeOfAnyShapeGivesTheLargestScaleThatFitsInside)
{
    ASSERT_TRUE (qvhost::hasDisplay()) << "no X display: Xvfb did not start";

    auto plugin = makeInstance();
    ASSERT_NE (plugin, nullptr);
    auto editor = openEditor (*plugin);
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (qvhost::repeatUntil ([&]
                                      { return hasSize (*editor, 1182, 222); }));

    // The host offers a size; the scale the plug-in took shows in the size it opens at next.
    for (auto offered : {juce::Point<int> (1600, 222), juce::Point<int> (1500, 575), juce::Point<int> (999, 1000), juce::Point<int> (2000, 300), juce::Point<int> (1182, 223)})
    {
        editor->setSize (offered.x, offered.y);
        qvhost::pumpHostMessages (200);
        closeEditor (editor);

        const auto expected = largestWindowInside (sizeTaken (offered));
        EXPECT_LE (expected.x, offered.x);
        EXPECT_LE (expected.y, offered.y);
        editor = openEditor (*plugin);
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (qvhost::repeatUntil ([&]
                                          { return hasSize (*editor, expected.x, expected.y); }))
            << "offered " << offered.toString() << ", reopened at " << editor->getWidth() << " x " << editor->getHeight() << " for " << expected.toString();

        // Back to 100 % for the next offer.
        editor->setSize (1182, 222);
        qvhost::pumpHostMessages (200);
    }

    closeEditor (editor);
    plugin.reset();
    qvhost::pumpHostMessages (20);
}

QVHOST_INSTANTIATE (HostedEditorTest);
