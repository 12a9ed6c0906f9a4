/*
 * Checks the main equaliser view: where its controls sit, how its background is rendered, how its
 * controls follow the parameter model and which parameter index a child component reports. Layout
 * and background are tested through static functions without a view. The other tests share a
 * fixture that owns a plugin instance and a look and feel, and that creates the view when build()
 * is called. Parameters written before build() test the initial state, those written afterwards
 * test live updates.
 */
#include "controls/RenderNoise.h"
#include "core/ParameterIndices.h"
#include "editor/MainView.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
// Members are destroyed in reverse order, so the view goes before the look and feel and the
// instance whose model it was built from. Keep the view last.
struct MainViewTest : testing::Test
{
    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    PanelLookAndFeel lookAndFeel;
    std::unique_ptr<MainView> view;

    // Kept apart from construction so that a test can set parameters first. The size is twice the
    // 1182 x 197 reference.
    void build()
    {
        view = std::make_unique<MainView> (model, lookAndFeel);
        view->setBounds (0, 0, 2364, 394);
    }
};

// A noise source whose numbers are known: 0, 1, 2, ...
int counter = 0;
int countingSource()
{
    return counter++;
}
} // namespace

// The expected rectangles are written out because the larger set is not simply twice the smaller:
// coordinates are whole pixels, so the engage button is 75 high at width 2364 but 38, not 37.5, at
// width 1182.
TEST (MainViewLayout, BoundsAtTheReferenceAndTheDesignWidth)
{
    struct Case
    {
        int width;
        Rectangle<int> hpf, engage, loHz, hiBoost, hiCut, encoders[6], maker, product;
    };
    const Case cases[] = {
        {1182, {10, 10, 95, 177}, {200, 133, 20, 38}, {335, 133, 86, 38}, {671, 133, 220, 38}, {917, 133, 63, 38}, {{152, 8, 117, 117}, {320, 8, 117, 117}, {521, 63, 117, 117}, {722, 8, 117, 117}, {890, 8, 117, 117}, {1042, 60, 117, 117}}, {479, 7, 200, 60}, {1027, 20, 148, 46}},
        {2364, {20, 20, 190, 354}, {400, 266, 40, 75}, {670, 266, 171, 75}, {1342, 266, 441, 75}, {1834, 266, 126, 75}, {{304, 17, 234, 234}, {640, 17, 234, 234}, {1042, 127, 234, 234}, {1444, 17, 234, 234}, {1780, 17, 234, 234}, {2084, 120, 234, 234}}, {959, 13, 400, 119}, {2055, 40, 296, 92}},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // Both heights keep the 6:1 shape of the view: 1182 / 197 and 2364 / 394.
        const auto l = MainViewLayout::compute (c.width, c.width == 1182 ? 197 : 394);
        EXPECT_EQ (l.hpfPanel, c.hpf);
        EXPECT_EQ (l.engageButton, c.engage);
        EXPECT_EQ (l.loHzSwitch, c.loHz);
        EXPECT_EQ (l.hiBoostKHzSwitch, c.hiBoost);
        EXPECT_EQ (l.hiCutKHzSwitch, c.hiCut);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (l.encoders[i], c.encoders[i]) << "encoder " << i;
        EXPECT_EQ (l.makerLogo, c.maker);
        EXPECT_EQ (l.productLogo, c.product);
    }
}

TEST (MainViewBackground, NoiseGreysUnderAFaintGradientAtTopAndBottom)
{
    // The formula below expects pixel (0, 0) to receive number 0.
    counter = 0;
    RenderNoise::setSource (countingSource);
    const auto image = MainView::renderBackground (40, 101);
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // the counting source would then stay installed for later tests.
    RenderNoise::setSource (nullptr);

    // An odd height gives an exact middle row: 50 rows lie above row 50 and 50 below it.
    ASSERT_EQ (image.getBounds(), Rectangle<int> (0, 0, 40, 101));
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Pixel (3, 2) gets number 83, whose last digit 3 makes grey 29. The greys therefore
            // run from 26 to 35.
            const int noise = (y * 40 + x) % 10 + 26; // one number per pixel, rows top to bottom
            ASSERT_EQ (p.getAlpha(), 255);
            ASSERT_EQ (p.getRed(), p.getGreen());
            ASSERT_EQ (p.getRed(), p.getBlue());
            // White at alpha 6 lifts a grey near 30 by at most about 5.
            ASSERT_GE (p.getRed(), noise) << x << ", " << y;
            ASSERT_LE (p.getRed(), noise + 6) << x << ", " << y;
            // Row 50 is where both gradients have faded out, so the bare noise must show without
            // any tolerance.
            if (y == 50)
            {
                ASSERT_EQ (p.getRed(), noise) << "nothing at mid-height, x " << x;
            }
        }
    // The loop would also accept an image with no gradient at all, so both edges must be at least
    // 4 levels lighter. The bottom left pixel has number 4000, which ends in 0, so both limits
    // come to 30.
    EXPECT_GE (image.getPixelAt (0, 0).getRed(), 26 + 4);
    EXPECT_GE (image.getPixelAt (0, 100).getRed(), (100 * 40) % 10 + 26 + 4);

    EXPECT_TRUE (MainView::renderBackground (0, 10).isNull());
}

TEST_F (MainViewTest, ControlsSitWhereTheLayoutPutsThem)
{
    build();
    const auto l = MainViewLayout::compute (2364, 394);
    EXPECT_EQ (view->getEngageButton().getBounds(), l.engageButton);
    EXPECT_EQ (view->getLoHzSwitch().getBounds(), l.loHzSwitch);
    EXPECT_EQ (view->getHiBoostKHzSwitch().getBounds(), l.hiBoostKHzSwitch);
    EXPECT_EQ (view->getHiCutKHzSwitch().getBounds(), l.hiCutKHzSwitch);
    for (int i = 0; i < MainView::numEncoders; ++i)
        EXPECT_EQ (view->getEncoder (i).getBounds(), l.encoders[i]) << i;
    // Comes to 17, the y in the layout table above. A literal still catches an error that the view
    // and compute() share.
    EXPECT_EQ (view->getEncoder (0).getY(), 266 - 249);
    EXPECT_EQ (view->getHpfPanel().getBounds(), l.hpfPanel);
    EXPECT_EQ (view->getHpfPanel().getBounds(), Rectangle<int> (20, 20, 190, 354));
    EXPECT_EQ (view->getMakerLogo().getBounds(), l.makerLogo);
    EXPECT_EQ (view->getProductLogo().getBounds(), l.productLogo);
    EXPECT_EQ (view->getMakerLogo().mainColour, Colour (0xfff5f6f7));
    EXPECT_EQ (view->getProductLogo().colour, Colour (0xfff5f6f7));
    // JUCE does not paint what lies behind an opaque component, so the view has to cover its whole
    // bounds itself.
    EXPECT_TRUE (view->isOpaque());

    // Background and knob images are rendered with the layout only, never by a paint.
    const auto background = view->getBackgroundImage();
    const auto* knobBody = lookAndFeel.getBodyImage().getPixelData();
    ASSERT_NE (knobBody, nullptr);
    // Half the view's size, matching the 0.5 transform below. Images cached for the paint scale
    // rather than for the layout would be rendered anew here.
    Image target (Image::ARGB, 1182, 197, true);
    for (int round = 0; round < 2; ++round)
    {
        Graphics g (target);
        g.addTransform (AffineTransform::scale (0.5f));
        view->paintEntireComponent (g, false);
    }
    // Comparing JUCE images compares the shared pixel data they refer to, not the pixels, so an
    // identical image rendered again would fail.
    EXPECT_EQ (view->getBackgroundImage(), background);
    EXPECT_EQ (lookAndFeel.getBodyImage().getPixelData(), knobBody);
    // The same 234 as the encoder width in the layout for 2364.
    EXPECT_EQ (lookAndFeel.getKnobWidth(), 234);
}

TEST_F (MainViewTest, EncodersShowTheModelAndReadTypedValues)
{
    // Written before the view exists, so the encoders have to fetch these values when they are
    // built.
    model.setAutomatableValue (nullptr, Param::loBoost, 5.0f);
    model.setAutomatableValue (nullptr, Param::gain, -3.5f);
    build();

    auto& loBoost = view->getEncoder (0);
    auto& gain = view->getEncoder (5);
    EXPECT_EQ (loBoost.getParameterIndex(), Param::loBoost);
    EXPECT_EQ (view->getEncoder (2).getParameterIndex(), Param::hiBoostCurve);
    EXPECT_TRUE (view->getEncoder (2).hasPictograms());
    EXPECT_NEAR (loBoost.getValue(), 5.0, 1.0e-6);
    EXPECT_EQ (loBoost.getValueLabel().getText(), "5.0");
    EXPECT_EQ (gain.getValueLabel().getText(), "-3.5");

    struct Case
    {
        const char* typed;
        float expected;
    };
    // The order matters: "letters" expects the 3.5 that the row before it left behind.
    const Case cases[] = {
        {"2.5", 2.5f},
        {"7,5", 7.5f},     // decimal comma
        {"2 + 1.5", 3.5f}, // one operation
        {"letters", 3.5f}, // refused: the value stays
        {"40", 10.0f},     // limited to the range
    };
    for (auto& c : cases)
    {
        loBoost.getValueLabel().setText (c.typed, sendNotificationSync);
        EXPECT_TRUE (qvtest::pumpUntil ([&]
                                        { return std::abs (model.getAutomatableValue (Param::loBoost) - c.expected) < 1.0e-4f; },
                                        500))
            << c.typed;
        // For "letters" the wait above ends at once, as the model already holds 3.5. This gives a
        // wrong change time to arrive and the label time to replace the typed text.
        qvtest::pumpMessages (5);
        EXPECT_EQ (loBoost.getValueLabel().getText(), String (c.expected, 1)) << c.typed;
    }
    // Text that cannot be read yields the current value, -3.5 here, rather than 0.
    EXPECT_NEAR (gain.valueFromTextFunction ("nonsense"), -3.5, 1.0e-6);
    EXPECT_EQ (gain.textFromValueFunction (-8.0), "-8.0");
}

TEST_F (MainViewTest, ButtonsAndSwitchesShowTheModelAtOnce)
{
    model.setAutomatableValue (nullptr, Param::engage, 0.0f);
    model.setAutomatableValue (nullptr, Param::loHz, 2.0f);
    model.setAutomatableValue (nullptr, Param::hiBoostKHz, 9.0f);
    model.setAutomatableValue (nullptr, Param::hiCutKHz, 1.0f);
    build();

    EXPECT_FALSE (view->getEngageButton().getLitLed()->isVisible());
    EXPECT_EQ (view->getLoHzSwitch().getPosition(), 2);
    EXPECT_EQ (view->getHiBoostKHzSwitch().getPosition(), 9);
    EXPECT_EQ (view->getHiCutKHzSwitch().getPosition(), 1);
    EXPECT_EQ (view->getLoHzSwitch().getPositionLabel (3)->getText(), "100");
    EXPECT_EQ (view->getHiBoostKHzSwitch().getPositionLabel (9)->getText(), "28");
    EXPECT_EQ (view->getHiCutKHzSwitch().getCaption().getText(), "KHz");

    // No messages are pumped between these writes and the checks, so the controls have to update
    // within the call.
    model.setAutomatableValue (nullptr, Param::engage, 1.0f);
    model.setAutomatableValue (nullptr, Param::loHz, 0.0f);
    EXPECT_TRUE (view->getEngageButton().getLitLed()->isVisible());
    EXPECT_EQ (view->getLoHzSwitch().getPosition(), 0);
}

TEST_F (MainViewTest, HighPassKnobIsDisabledWhileTheFilterIsDisengaged)
{
    model.setAutomatableValue (nullptr, Param::hpfEngage, 0.0f);
    model.setAutomatableValue (nullptr, Param::hpfFrequency, 100.0f);
    build();

    auto& knob = view->getHpfPanel().getKnob();
    EXPECT_FALSE (knob.isEnabled());
    EXPECT_FALSE (view->getHpfPanel().getEngageButton().getLitLed()->isVisible());
    EXPECT_NEAR (knob.valueToProportionOfLength (100.0), 0.5, 1.0e-4); // 100 Hz at mid travel
    EXPECT_EQ (knob.getValueLabel().getText(), "100.0 Hz");
    EXPECT_EQ (view->getHpfPanel().getEngageButton().getCaption().getText(), "ENGAGE");

    model.setAutomatableValue (nullptr, Param::hpfEngage, 1.0f);
    EXPECT_TRUE (knob.isEnabled());
    EXPECT_TRUE (view->getHpfPanel().getEngageButton().getLitLed()->isVisible());

    // Built while engaged, the knob starts enabled.
    view.reset();
    // Without the reset above, the second view would be constructed while the first still existed,
    // since the pointer lets go of the old one only after the new one is ready.
    build();
    EXPECT_TRUE (view->getHpfPanel().getKnob().isEnabled());
}

// Index 0 is a real parameter, so -1 stands for "no parameter".
TEST_F (MainViewTest, ParameterIndexOfChildren)
{
    build();
    auto& loHz = view->getLoHzSwitch();
    struct Case
    {
        Component* component;
        int index;
    };
    // Parts and LEDs inside a control answer with the control's index, so the lookup has to climb
    // from a child to its owner. It must not climb too far: the knob and button in the high-pass
    // panel have indices, while the panel itself has none.
    const Case cases[] = {
        {&view->getEngageButton(), 0},
        {view->getEngageButton().getPart (0), 0},
        {view->getEngageButton().getDarkLed (0), 0},
        {&view->getEngageButton().getCaption(), -1}, // captions live in the view, not the control
        {loHz.getPart (0), 3},                       // the left cap
        {loHz.getPart (1), 3},
        {loHz.getLitLed(), 3},
        {&loHz.getCaption(), -1},
        {loHz.getPositionLabel (0), -1},
        {view->getHiBoostKHzSwitch().getDarkLed (9), 6},
        {view->getHiCutKHzSwitch().getPart (0), 8},
        {&view->getEncoder (0), 1},
        {&view->getEncoder (1), 2},
        {&view->getEncoder (2), 4},
        {&view->getEncoder (3), 5},
        {&view->getEncoder (4), 7},
        {&view->getEncoder (5), 9},
        {&view->getEncoder (0).getCaption(), -1}, // only the knob itself
        {&view->getEncoder (0).getValueLabel(), -1},
        {view->getEncoder (2).getNarrowPictogram(), -1},
        {&view->getHpfPanel().getKnob(), 10},
        {&view->getHpfPanel().getKnob().getValueLabel(), -1},
        {&view->getHpfPanel().getEngageButton(), 11},
        {view->getHpfPanel().getEngageButton().getPart (0), 11},
        {&view->getHpfPanel(), -1},
        {&view->getMakerLogo(), -1},
        {&view->getProductLogo(), -1},
        {view.get(), -1},
        {nullptr, -1},
    };
    for (auto& c : cases)
        EXPECT_EQ (view->getParamIndexForChild (c.component), c.index) << (c.component != nullptr ? c.component->getName() : "null");
}
