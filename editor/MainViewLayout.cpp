/*
 * Computes pixel rectangles for the front panel from the view's width; the height serves only the
 * high-pass panel. The chain starts at the engage button, runs right through the switches, steps
 * back to the first encoder and ends at the logos, so moving one link shifts what is derived from
 * it.
 */
#include "editor/MainViewLayout.h"

#include <cmath>

namespace qvtolm
{

MainViewLayout MainViewLayout::compute (int width, int height)
{
    const auto k = (float) width / 1182.0f;
    // Three roundings, each of a float product: nearest with halves to even, halves away from
    // zero, and toward zero.
    auto even = [k] (float f)
    { return (int) std::rint (f * k); };
    // The modes differ at halves: at width 1182, even (37.5f) is 38 and even (220.5f) is 220,
    // while away (124.5f) is 125.
    auto away = [k] (float f)
    { return (int) std::round (f * k); };
    auto trunc = [k] (float f)
    { return (int) (f * k); };

    MainViewLayout l;
    l.hpfPanel = {even (10.0f), even (10.0f), even (95.0f), height - even (20.0f)};

    const auto y0 = away (123.0f) + even (10.0f);
    const auto bh = even (37.5f);
    l.engageButton = {away (190.0f) + even (10.0f), y0, even (20.0f), bh};
    l.loHzSwitch = {l.engageButton.getX() + away (135.0f), y0, even (85.5f), bh};
    l.hiBoostKHzSwitch = {l.loHzSwitch.getX() + away (336.0f), y0, even (220.5f), bh};
    l.hiCutKHzSwitch = {l.hiBoostKHzSwitch.getX() + away (246.0f), y0, even (63.0f), bh};

    const auto e = away (117.0f);
    // At width 2364 the last switch starts at 1834, so the first encoder goes to 1834 - 1530 =
    // 304.
    const auto x1 = l.hiCutKHzSwitch.getX() - away (765.0f);
    const auto y1 = y0 - away (124.5f);
    const auto x2 = x1 + away (168.0f);
    const auto x3 = x2 + away (201.0f);
    const auto y3 = y1 + away (55.0f);
    const auto x4 = x3 + away (201.0f);
    const auto y4 = y3 - away (55.0f);
    const auto x5 = x4 + away (168.0f);
    const auto x6 = x5 + away (152.0f);
    const auto y6 = y4 + away (51.5f);
    l.encoders[0] = {x1, y1, e, e};
    l.encoders[1] = {x2, y1, e, e};
    l.encoders[2] = {x3, y3, e, e};
    l.encoders[3] = {x4, y4, e, e};
    l.encoders[4] = {x5, y4, e, e};
    l.encoders[5] = {x6, y6, e, e};

    const auto lx = x6 - away (546.5f);
    const auto ly = y6 - away (44.0f);
    l.makerLogo = {lx - trunc (16.0f), ly - trunc (9.523808f), away (200.0f), away (59.523808f)};
    l.productLogo = {lx + away (532.0f), ly + away (4.0f), even (148.0f), even (46.0f)};
    return l;
}

} // namespace qvtolm
