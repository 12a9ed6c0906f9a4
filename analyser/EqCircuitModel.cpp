#include "analyser/EqCircuitModel.h"

namespace qvtolm
{

void EqCircuitModel::buildNetwork()
{
    using K = CircuitElement::Kind;
    auto& e = elements;

    e[0].makeLeaf (K::resistor, 20001.0f); // HI BOOST, upper part
    e[1].makeLeaf (K::resistor, 1.0f);     // HI BOOST, lower part
    e[2].makeLeaf (K::capacitor, 14.4e-9f);
    e[3].makeLeaf (K::inductor, 0.175f);
    e[4].makeLeaf (K::resistor, 1.0f); // HI BOOST CURVE
    e[5].makeLeaf (K::resistor, 100.0f);
    e[6].makeLeaf (K::resistor, 2107.0f); // HI CUT
    e[7].makeLeaf (K::resistor, 1.0f);    // HI CUT, the rest of the control
    e[8].makeLeaf (K::resistor, 150.0f);
    e[9].makeLeaf (K::capacitor, 127e-9f);
    e[10].makeLeaf (K::resistor, 1.0f); // LO CUT
    e[11].makeLeaf (K::capacitor, 47e-9f);
    e[12].makeLeaf (K::resistor, 2000.0f);
    e[13].makeLeaf (K::capacitor, 1e-6f);
    e[14].makeLeaf (K::resistor, 1.0f); // LO BOOST
    e[15].makeLeaf (K::resistor, 20000.0f);

    e[16].makeCombined (K::series, &e[2], &e[3]);
    e[17].makeCombined (K::series, &e[4], &e[5]);
    e[18].makeCombined (K::series, &e[16], &e[17]);
    e[19].makeCombined (K::parallel, &e[18], &e[1]);
    e[20].makeCombined (K::series, &e[0], &e[19]);
    e[21].makeCombined (K::series, &e[8], &e[9]);
    e[22].makeCombined (K::parallel, &e[7], &e[21]);
    e[23].makeCombined (K::series, &e[6], &e[22]);
    e[24].makeCombined (K::parallel, &e[10], &e[11]);
    e[25].makeCombined (K::series, &e[24], &e[12]);
    e[26].makeCombined (K::parallel, &e[13], &e[14]);

    // The delta of the low-cut branch, the 20 k resistor and the high-cut branch, as a wye.
    deltaToWye (25, 15, 23, 27, 28, 29);

    e[30].makeCombined (K::series, &e[20], &e[27]);
    e[31].makeCombined (K::series, &e[26], &e[29]);
}

void EqCircuitModel::deltaToWye (int a, int b, int c, int acBranch, int abBranch, int bcBranch)
{
    // Each wye branch is the product of its two adjacent delta sides over their sum with the third.
    using K = CircuitElement::Kind;
    auto& e = elements;
    e[(size_t) acBranch].makeCombined (K::wyeBranch, &e[(size_t) a], &e[(size_t) c], &e[(size_t) b]);
    e[(size_t) abBranch].makeCombined (K::wyeBranch, &e[(size_t) a], &e[(size_t) b], &e[(size_t) c]);
    e[(size_t) bcBranch].makeCombined (K::wyeBranch, &e[(size_t) b], &e[(size_t) c], &e[(size_t) a]);
}

} // namespace qvtolm
