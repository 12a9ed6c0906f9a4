/*
 * Checks the plotted equaliser curve against the circuit it stands for. A second calculation of
 * the same circuit, with complex impedances, supplies the expected levels. Both start from the
 * same control positions: the reference takes them directly, the plot through a parameter model.
 * Tests then ask the plot for levels, element values or its recomputation count. A plot made after
 * a change shows that current values are read at construction, one made before it that later
 * changes arrive. The conversion to decibels is tested on a bare table.
 */
#include "analyser/FilterSpectralPlot.h"
#include "core/EqualiserParamsManager.h"
#include "support/StandaloneParamsModel.h"
#include <complex>
#include <gtest/gtest.h>
#include <optional>

namespace
{
using Complex = std::complex<long double>;

// One set of control positions, filled by position in the tests, so reordering the fields changes
// what the initialisers below mean. loHz, hiBoostKHz and hiCutKHz are choice numbers; the first
// two index tables in ReferenceCircuit without a range check and must stay within 0..3 and 0..9.
struct Settings
{
    float loBoost = 0, loCut = 0, loHz = 0, hiBoostCurve = 0, hiBoost = 0, hiBoostKHz = 0, hiCut = 0, hiCutKHz = 0, gain = 0;
};

// The unit's circuit written out with complex impedances in long double, independently of the
// polynomial form the plot evaluates: element values from the control positions, then the
// divider gain 12.5 |Z_L / (Z_U + Z_L)|.
struct ReferenceCircuit
{
    explicit ReferenceCircuit (const Settings& s)
    {
        // Upper end of the low knobs' taper, for tenths 80 to 100: 21 entries, from 84 at 8.0 to
        // 255 at 10.0.
        static const int loTop[] = {84, 89, 94, 99, 108, 111, 117, 124, 131, 138, 146, 155, 164, 173, 183, 193, 204, 216, 228, 241, 255};
        auto tenths = [] (float v)
        { return (int) std::clamp (std::round (v * 10.0L), 0.0L, 100.0L); };
        auto loTaper = [&] (float v)
        { const int k = tenths (v); return k < 80 ? k : loTop[k - 80]; };

        // A step is worth 78 ohms, or 780 for the low cut, and the added ohm keeps the resistance
        // above zero. At 8.0 loBoostR is 84 * 78 + 1 = 6553.
        loBoostR = loTaper (s.loBoost) * 78 + 1;
        loCutR = loTaper (s.loCut) * 780 + 1;
        // Adding 50 before the integer division rounds to the nearest step, halves upwards. For
        // the next line, hiBoost at 5.0 gives (12750 + 50) / 100 = 128 steps, so boostR is 128 *
        // 78 + 1 = 9985.
        curveR = (167 * tenths (s.hiBoostCurve) + 50) / 100 * 78 + 1;
        boostR = (255 * tenths (s.hiBoost) + 50) / 100 * 78 + 1;

        static const long double loHzC[][2] = {{47e-9L, 1e-6L}, {22e-9L, 470e-9L}, {10e-9L, 220e-9L}, {7.8e-9L, 150e-9L}};
        lowCutC = loHzC[(int) s.loHz][0];
        lowBoostC = loHzC[(int) s.loHz][1];

        // Capacitor and inductor of the high boost for each choice. The boost peaks at their
        // resonance, 1 / (2 pi sqrt (L C)): 14.4 nF with 0.175 H gives about 3170 Hz.
        static const long double boostLC[][2] = {{14.4e-9L, 0.175L}, {14.4e-9L, 0.1L}, {10.4e-9L, 0.1L}, {8.2e-9L, 0.1L}, {8.2e-9L, 0.05L}, {4.9e-9L, 0.05L}, {3.2e-9L, 0.05L}, {2.2e-9L, 0.05L}, {1e-9L, 0.05L}, {1e-9L, 0.022L}};
        boostC = boostLC[(int) s.hiBoostKHz][0];
        boostL = boostLC[(int) s.hiBoostKHz][1];

        // Nearest of the 28 switch positions, the lower one on a tie.
        int best = 0;
        // Position j lies at j * 100 / 27 tenths with the fraction dropped: 13 is at 48 and 14 at
        // 51, so a knob at 5.0 takes 14. The strict comparison keeps the earlier position when two
        // are equally near.
        for (int j = 1; j <= 27; ++j)
            if (std::abs (s.hiCut * 10.0L - j * 100 / 27) < std::abs (s.hiCut * 10.0L - best * 100 / 27))
                best = j;
        hiCutR = (27 - best) * 78 + 1;
        hiCutC = s.hiCutKHz == 1 ? 44e-9L : s.hiCutKHz == 2 ? 22e-9L
                                                            : 127e-9L;
        gain = s.gain;
    }

    // Level in dB, gain included, at an angular frequency in rad/s. The branches are reduced to
    // two impedances in series, whose ratio is the level. With the controls at 0 and close to 0
    // Hz, upper is about 20177 ohms and lower about 1749.7, so 12.5 * 1749.7 / 21926.7 is about
    // 0.9975, or -0.02 dB.
    long double db (long double omega) const
    {
        // At 0 Hz the capacitors are open; the limit is taken just above it.
        const Complex s (0.0L, std::max (omega, 1e-6L));
        auto cap = [&] (long double c)
        { return 1.0L / (s * c); };
        auto par = [] (Complex a, Complex b)
        { return a * b / (a + b); };

        // boostR shunts the resonant arm and the rest of the 20002 ohms is in series with it. At 0
        // the shunt is 1 ohm and hides the resonance. At 10, where capacitor and inductor cancel,
        // about 211 ohms remain if the curve control is at 0.
        const Complex boostBranch = (long double) (20002 - boostR) + par (cap (boostC) + s * boostL + (long double) curveR + 100.0L, (long double) boostR);
        const Complex cutBranch = (long double) hiCutR + par ((long double) (2108 - hiCutR), 150.0L + cap (hiCutC));
        const Complex lowCutBranch = par ((long double) loCutR, cap (lowCutC)) + 2000.0L;
        const Complex lowBoostBranch = par (cap (lowBoostC), (long double) loBoostR);

        // Delta of the low-cut branch, 20 k and the high-cut branch, as a wye.
        const Complex a = lowCutBranch, b = 20000.0L, c = cutBranch;
        // The third wye arm, a * b / sum, is absent from the divider: with nothing loading it, it
        // carries no current and drops no voltage.
        const Complex sum = a + b + c;
        const Complex upper = boostBranch + a * c / sum;
        const Complex lower = lowBoostBranch + b * c / sum;

        return 20.0L * std::log10 (12.5L * std::abs (lower / (upper + lower))) + gain;
    }

    int loBoostR, loCutR, curveR, boostR, hiCutR;
    long double lowCutC, lowBoostC, boostC, boostL, hiCutC, gain;
};

struct PlotFixture : testing::Test
{
    void set (int index, float value) { model.setAutomatableValue (nullptr, index, value); }

    void apply (const Settings& s)
    {
        set (qvtolm::Param::loBoost, s.loBoost);
        set (qvtolm::Param::loCut, s.loCut);
        set (qvtolm::Param::loHz, s.loHz);
        set (qvtolm::Param::hiBoostCurve, s.hiBoostCurve);
        set (qvtolm::Param::hiBoost, s.hiBoost);
        set (qvtolm::Param::hiBoostKHz, s.hiBoostKHz);
        set (qvtolm::Param::hiCut, s.hiCut);
        set (qvtolm::Param::hiCutKHz, s.hiCutKHz);
        set (qvtolm::Param::gain, s.gain);
    }

    // 48 kHz over 4800 bins: bin i lies at 10 i Hz.
    std::unique_ptr<qvtolm::FilterSpectralPlot> makeTenHertzPlot()
    {
        // The bins span the whole rate, not half of it: the last one, 4799, is at 47990 Hz.
        auto p = qvtolm::makeFilterSpectralPlot (model);
        p->setSampleRate (48000.0);
        p->setNumPoints (4800);
        return p;
    }

    // Reads a single element's value back from its impedance, a ratio of polynomials in s. A
    // capacitor is 1 / (s C), so its value is the denominator's s coefficient; an inductor is s L,
    // in the numerator; a resistor is the numerator's constant term. For a combined element the
    // result is just a coefficient.
    float leafValue (const qvtolm::FilterSpectralPlot& p, int element) const
    {
        const auto& e = p.getModel()[element];
        switch (e.getKind())
        {
            case qvtolm::CircuitElement::capacitor:
                return e.getDenominator().c[1];
            case qvtolm::CircuitElement::inductor:
                return e.getNumerator().c[1];
            case qvtolm::CircuitElement::none:
            case qvtolm::CircuitElement::resistor:
            case qvtolm::CircuitElement::series:
            case qvtolm::CircuitElement::parallel:
            case qvtolm::CircuitElement::wyeBranch:
                break;
        }

        return e.getNumerator().c[0];
    }

    qvtest::StandaloneParamsModel host;
    qvtolm::EqualiserParamsManager& model = host.model;
};
} // namespace

TEST_F (PlotFixture, ResponseMatchesTheCircuitAtChosenSettingsAndFrequencies)
{
    const Settings cases[] = {
        {},
        {0, 0, 0, 0, 10, 0, 0, 0, 0},    // full high boost at 3.2 kHz
        {10, 0, 0, 0, 0, 0, 0, 0, 0},    // full low boost at 20 Hz
        {0, 10, 3, 0, 0, 0, 0, 0, 0},    // full low cut at the highest corner
        {0, 0, 0, 0, 0, 0, 5, 1, 0},     // high cut half way, 10 kHz
        {0, 0, 0, 10, 6.5f, 9, 0, 0, 0}, // wide boost at 28 kHz
        {3.3f, 8.4f, 1, 4.2f, 7.7f, 4, 9.1f, 2, -4.5f},
        {10, 10, 2, 10, 10, 7, 10, 2, 8},
    };
    // Some bins sit on resonances of the choices used above: 317 for choice 0, 1520 for choice 7
    // (2.2 nF and 0.05 H, about 15.2 kHz) and 3390 for choice 9 (1 nF and 0.022 H, about 33.9
    // kHz). Bin 0 covers the 0 Hz limit.
    const int bins[] = {0, 2, 5, 10, 30, 100, 317, 560, 1000, 1520, 2000, 3390, 4799};

    for (const auto& s : cases)
    {
        apply (s);
        auto plot = makeTenHertzPlot();
        const ReferenceCircuit reference (s);

        for (int bin : bins)
            EXPECT_NEAR (plot->getMagnitudeDb (bin), (double) reference.db (juce::MathConstants<long double>::twoPi * 10.0L * bin), 0.001)
                << "bin " << bin << " with LO BOOST " << s.loBoost << ", HI BOOST " << s.hiBoost << ", HI CUT " << s.hiCut << ", GAIN " << s.gain;
    }
}

// These levels are fixed numbers, not results of ReferenceCircuit, so a mistake common to both
// calculations would still show.
TEST_F (PlotFixture, KnownShapesOfTheUnit)
{
    auto plot = makeTenHertzPlot();

    // Everything at 0: flat within 0.05 dB over the audio band, 0 Hz included.
    for (int bin = 0; bin <= 2000; ++bin)
        ASSERT_NEAR (plot->getMagnitudeDb (bin), -0.02, 0.03) << bin;

    // At the 3170 Hz resonance the upper impedance falls to about 386 ohms against 1750 below it,
    // and 12.5 * 1750 / 2136 is about 10.24, or 20.2 dB.
    set (qvtolm::Param::hiBoost, 10.0f);
    EXPECT_NEAR (plot->getMagnitudeDb (317), 20.2, 0.1);
    EXPECT_NEAR (plot->getMagnitudeDb (100), 6.8, 0.1);
    EXPECT_NEAR (plot->getMagnitudeDb (1000), 6.8, 0.1);
    for (int bin = 250; bin < 400; ++bin)
        ASSERT_LE (plot->getMagnitudeDb (bin), plot->getMagnitudeDb (317)) << bin;

    // Back to 0 first, so that the next levels show the low boost alone.
    set (qvtolm::Param::hiBoost, 0.0f);
    set (qvtolm::Param::loBoost, 10.0f);
    EXPECT_NEAR (plot->getMagnitudeDb (2), 12.0, 0.2);
    EXPECT_NEAR (plot->getMagnitudeDb (10), 2.8, 0.1);
    EXPECT_NEAR (plot->getMagnitudeDb (100), 0.0, 0.05);
}

TEST_F (PlotFixture, GainShiftsEveryPointByItsValue)
{
    apply ({2, 3, 1, 4, 5, 2, 6, 1, 0});
    auto plot = makeTenHertzPlot();
    std::vector<double> flat;
    for (int bin = 0; bin < plot->getNumPoints(); ++bin)
        flat.push_back (plot->getMagnitudeDb (bin));

    set (qvtolm::Param::gain, 3.0f);
    for (int bin = 0; bin < plot->getNumPoints(); ++bin)
        ASSERT_NEAR (plot->getMagnitudeDb (bin), flat[(size_t) bin] + 3.0, 1e-3) << bin;

    // An offset that is not finite would leave no level anywhere: it is ignored.
    set (qvtolm::Param::gain, std::numeric_limits<float>::infinity());
    set (qvtolm::Param::gain, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (plot->getGainOffset(), 3.0f);
    EXPECT_NEAR (plot->getMagnitudeDb (100), flat[100] + 3.0, 1e-3);
}

// Follows single control values to single elements, including values beyond the ends and
// non-finite ones. Each case has a fresh model, and the plot exists before the value is set, so
// the change has to reach it as a notification.
TEST_F (PlotFixture, ControlsSetTheirElements)
{
    struct Case
    {
        int parameter;
        float value;
        int element;
        float expected;
        std::optional<float> before = {}; // set first, so an unchanged element shows
    };
    const Case cases[] = {
        {qvtolm::Param::hiCut, 5.0f, 6, 1015.0f}, // 50 is nearest to position 51
        {qvtolm::Param::hiCut, 5.0f, 7, 1093.0f},
        {qvtolm::Param::hiCut, 0.9f, 6, 1951.0f}, // 9 lies as near 7 as 11: the first wins
        {qvtolm::Param::hiCut, 0.9f, 7, 157.0f},
        {qvtolm::Param::hiCut, 10.0f, 6, 1.0f},
        {qvtolm::Param::hiCut, 200.0f, 6, 1.0f}, // far past the end is still the end
        {qvtolm::Param::hiCut, -3.0f, 6, 2107.0f},
        {qvtolm::Param::loBoost, 8.04f, 14, 6553.0f},
        {qvtolm::Param::loBoost, 12.0f, 14, 19891.0f},
        {qvtolm::Param::loBoost, std::numeric_limits<float>::infinity(), 14, 19891.0f},
        {qvtolm::Param::loCut, 10.0f, 10, 198901.0f},
        {qvtolm::Param::loCut, -1.0f, 10, 1.0f},
        {qvtolm::Param::hiBoostCurve, 10.0f, 4, 13027.0f},
        {qvtolm::Param::hiBoost, 10.0f, 0, 111.0f},
        {qvtolm::Param::hiBoost, 10.0f, 1, 19891.0f},
        {qvtolm::Param::loHz, 2.0f, 11, 10e-9f},
        {qvtolm::Param::loHz, 2.0f, 13, 220e-9f},
        {qvtolm::Param::loHz, 7.0f, 11, 10e-9f, 2.0f}, // no such choice: unchanged
        {qvtolm::Param::hiBoostKHz, 9.0f, 2, 1e-9f},
        {qvtolm::Param::hiBoostKHz, 9.0f, 3, 0.022f},
        {qvtolm::Param::hiBoostKHz, -1.0f, 3, 0.022f, 9.0f},
        {qvtolm::Param::hiBoostKHz, 1e30f, 2, 1e-9f, 9.0f},
        {qvtolm::Param::hiCutKHz, 1.0f, 9, 44e-9f},
        {qvtolm::Param::hiCutKHz, 2.0f, 9, 22e-9f},
        {qvtolm::Param::hiCutKHz, 5.0f, 9, 127e-9f, 1.0f},                                 // any other choice is the 127 nF
        {qvtolm::Param::hiCut, std::numeric_limits<float>::quiet_NaN(), 6, 1015.0f, 5.0f}, // ignored
        {qvtolm::Param::loBoost, std::numeric_limits<float>::quiet_NaN(), 14, 6553.0f, 8.04f},
    };

    for (const auto& c : cases)
    {
        qvtest::StandaloneParamsModel freshHost;
        auto& fresh = freshHost.model;
        // Declared after the host, so it is destroyed first, while the model still exists.
        qvtolm::FilterSpectralPlot plot (fresh);
        if (c.before)
            fresh.setAutomatableValue (nullptr, c.parameter, *c.before);
        fresh.setAutomatableValue (nullptr, c.parameter, c.value);
        EXPECT_FLOAT_EQ (leafValue (plot, c.element), c.expected) << qvtolm::EqualiserParamsManager::getParameterName (c.parameter) << " " << c.value << " -> E" << c.element;
    }
}

TEST_F (PlotFixture, KnobTapersOverEveryTenth)
{
    static const int loTop[] = {84, 89, 94, 99, 108, 111, 117, 124, 131, 138, 146, 155, 164, 173, 183, 193, 204, 216, 228, 241, 255};
    auto plot = qvtolm::makeFilterSpectralPlot (model);

    for (int k = 0; k <= 100; ++k)
    {
        // Values as the host's 0.1 steps produce them, a little off the exact tenth.
        const float v = (float) k * 0.1f;
        apply ({v, v, 0, v, v, 0, 0, 0, 0});
        const int lo = k < 80 ? k : loTop[k - 80];
        ASSERT_EQ (leafValue (*plot, 14), lo * 78 + 1) << k;
        ASSERT_EQ (leafValue (*plot, 10), lo * 780 + 1) << k;
        // The 1e-9 here and in the next line keeps exact halves rounding up if the double product
        // falls just short: at k = 10 the high boost is 25.5 steps, which must become 26, or 2029
        // ohms.
        ASSERT_EQ (leafValue (*plot, 4), std::floor (1.67 * k + 0.5 + 1e-9) * 78 + 1) << k;
        ASSERT_EQ (leafValue (*plot, 1), std::floor (2.55 * k + 0.5 + 1e-9) * 78 + 1) << k;
        ASSERT_EQ (leafValue (*plot, 0) + leafValue (*plot, 1), 20002.0f) << k;
    }
}

// Each capacitor or inductor can raise the degree by one. The upper arm depends on four of them,
// the boost's pair and, through the wye, both cut capacitors, so it needs 5 coefficients; the
// lower arm depends on three and needs 4. More would be redundant terms.
TEST_F (PlotFixture, ArmsKeepTheirPolynomialSizes)
{
    auto plot = qvtolm::makeFilterSpectralPlot (model);
    apply ({4, 4, 2, 4, 4, 4, 4, 1, 0});
    const auto& circuit = plot->getModel();
    EXPECT_EQ (circuit[qvtolm::EqCircuitModel::upperArm].getNumerator().count, 5);
    EXPECT_EQ (circuit[qvtolm::EqCircuitModel::upperArm].getDenominator().count, 5);
    EXPECT_EQ (circuit[qvtolm::EqCircuitModel::lowerArm].getNumerator().count, 4);
    EXPECT_EQ (circuit[qvtolm::EqCircuitModel::lowerArm].getDenominator().count, 4);
}

TEST_F (PlotFixture, StartsFromTheCurrentSettingAndStopsListeningWhenDeleted)
{
    const Settings s{7, 0, 1, 0, 4, 3, 2, 0, 1.5f};
    apply (s);
    auto plot = makeTenHertzPlot();
    const ReferenceCircuit reference (s);
    EXPECT_NEAR (plot->getMagnitudeDb (40), (double) reference.db (juce::MathConstants<long double>::twoPi * 400.0L), 0.01);

    // Every followed index is told on; a listener left behind would be used after it is freed.
    plot.reset();
    for (int index = 0; index < qvtolm::Param::count; ++index)
        set (index, 1.0f);
    SUCCEED();
}

// Only a changed element value may cost a new curve. The two counted are the first loBoost 5.0 and
// hiCut 5.0: 5.04 rounds to tenth 50 again, and 5.1 is tenth 51, still nearest to switch position
// 14.
TEST_F (PlotFixture, RepeatedSettingsDoNotRecompute)
{
    auto plot = qvtolm::makeFilterSpectralPlot (model);
    const int start = plot->getNumRecomputations();

    set (qvtolm::Param::loBoost, 5.0f);
    set (qvtolm::Param::loBoost, 5.0f);
    set (qvtolm::Param::loBoost, 5.04f); // the same tenth
    set (qvtolm::Param::hiCut, 5.0f);
    set (qvtolm::Param::hiCut, 5.1f); // the same switch position
    set (qvtolm::Param::hiCutKHz, 0.0f);
    set (qvtolm::Param::hiCutKHz, 3.0f); // the same capacitor
    set (qvtolm::Param::gain, 0.0f);     // as it already was
    set (qvtolm::Param::hpfFrequency, 100.0f);
    set (qvtolm::Param::snapshot, 3.0f);
    EXPECT_EQ (plot->getNumRecomputations() - start, 2);
}

TEST_F (PlotFixture, EngageSwitchesBetweenCurveAndZeroWithoutRecomputing)
{
    set (qvtolm::Param::hiBoost, 10.0f);
    auto plot = makeTenHertzPlot();
    const double peak = plot->getMagnitudeDb (317);
    ASSERT_GT (peak, 20.0);
    const int computed = plot->getNumRecomputations();

    set (qvtolm::Param::engage, 0.0f);
    for (int bin : {0, 317, 4799})
        EXPECT_EQ (plot->getMagnitudeDb (bin), 0.0);

    set (qvtolm::Param::engage, 1.0f);
    // Compared exactly, because the kept curve is shown again and not calculated anew.
    EXPECT_EQ (plot->getMagnitudeDb (317), peak);
    EXPECT_EQ (plot->getNumRecomputations(), computed);
}

TEST_F (PlotFixture, PointsFollowSizeAndRate)
{
    auto plot = qvtolm::makeFilterSpectralPlot (model);
    EXPECT_EQ (plot->getNumPoints(), 4096);
    EXPECT_EQ (plot->getSampleRate(), 44100.0);

    plot->setNumPoints (512);
    EXPECT_EQ (plot->getLastIndex(), 511);
    EXPECT_NE (plot->getMagnitudeDb (511), 0.0);
    EXPECT_EQ (plot->getMagnitudeDb (512), 0.0);
    EXPECT_EQ (plot->getMagnitudeDb (-1), 0.0);

    // Bin i lies at i * rate / size, the doubling and i * step in float, times the float pi.
    auto omega = [] (double rate, int size, int i)
    {
        // The rounding steps and their order are part of the expectation, since the comparison
        // below is exact; the same product in double could differ in the last bits.
        const float step = (float) rate / (float) size;
        return (float) ((double) (2.0f * ((float) i * step)) * 3.1415927410125732);
    };
    for (int i : {0, 1, 100, 511})
        EXPECT_EQ (plot->getAngularFrequency (i), omega (44100.0, 512, i)) << i;
    EXPECT_NEAR (plot->getAngularFrequency (100), juce::MathConstants<double>::twoPi * 100 * 44100.0 / 512, 1.0);

    plot->setSampleRate (96000.0);
    EXPECT_EQ (plot->getTable().sampleRate, 96000);
    EXPECT_EQ (plot->getAngularFrequency (511), omega (96000.0, 512, 511));

    // Sizes and rates with no sensible table are refused and change nothing.
    for (int bad : {0, -4, qvtolm::FilterSpectralPlot::maxNumPoints + 1})
        plot->setNumPoints (bad);
    for (double bad : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12})
        plot->setSampleRate (bad);
    EXPECT_EQ (plot->getNumPoints(), 512);
    EXPECT_EQ (plot->getSampleRate(), 96000.0);
    EXPECT_TRUE (std::isfinite (plot->getMagnitudeDb (511)));
}

// Powers of a large omega are where an overflow would first appear, so the rates go up to the
// largest allowed one with controls at their ends. Bin 0 covers an omega of zero.
TEST_F (PlotFixture, EveryPointIsFiniteAtExtremeSettingsAndRates)
{
    auto plot = qvtolm::makeFilterSpectralPlot (model);

    for (double rate : {8000.0, 44100.0, 192000.0, 768000.0, qvtolm::FilterSpectralPlot::maxSampleRate})
    {
        plot->setSampleRate (rate);
        plot->setNumPoints (8192);
        for (const auto& s : {Settings{}, Settings{10, 10, 3, 10, 10, 9, 10, 2, 8}, Settings{0, 10, 0, 0, 10, 0, 10, 0, -8}})
        {
            apply (s);
            for (int bin = 0; bin < plot->getNumPoints(); ++bin)
                ASSERT_TRUE (std::isfinite (plot->getMagnitudeDb (bin))) << rate << " " << bin;
        }
    }
}

// Converts bare magnitudes in place: 1 becomes 0 dB and 10 becomes 20 dB, then the gain adds 2.5.
// Zero, NaN, infinity and a negative value take the floor of -10000 dB, hence -9997.5.
TEST (ResponseTableTests, LevelsWithoutAFiniteValueReadAsTheFloorPlusGain)
{
    float magnitudes[] = {1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f, 10.0f};
    float omegas[std::size (magnitudes)] = {};
    qvtolm::ResponseTable table;
    table.magnitudes = magnitudes;
    table.angularFrequencies = omegas;
    table.count = (int) std::size (magnitudes);

    // Decibels come first, because the gain is an offset in dB and would be wrong on linear
    // magnitudes.
    table.responseToDecibels();
    table.addGainToResponse (2.5f);

    const float expected[] = {2.5f, -9997.5f, -9997.5f, -9997.5f, -9997.5f, 22.5f};
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_FLOAT_EQ (magnitudes[i], expected[i]) << i;
}
