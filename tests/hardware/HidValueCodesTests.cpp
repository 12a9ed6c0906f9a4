#include "core/ParameterIndices.h"
#include "hardware/HidValueCodes.h"
#include <gtest/gtest.h>

using namespace qvtolm::HidValueCodes;

namespace
{
struct ToCase
{
    int index;
    float value;
    int code;
};

struct FromCase
{
    int index;
    int code;
    float value;
};
} // namespace

TEST (HidValueCodes, ValuesBecomeTheUnitsCodes)
{
    const ToCase cases[] = {
        {qvtolm::Param::gain, -8.0f, 0},
        {qvtolm::Param::gain, 0.0f, 80},
        {qvtolm::Param::gain, 8.0f, 160},
        {qvtolm::Param::gain, 0.5f, 85},
        {qvtolm::Param::loBoost, 2.95f, 29}, // truncated, not rounded
        {qvtolm::Param::loCut, 10.0f, 100},
        {qvtolm::Param::hiBoost, 0.0f, 0},
        {qvtolm::Param::hiBoostCurve, 5.55f, 55},
        {qvtolm::Param::hiCut, 0.0f, 0},
        {qvtolm::Param::hiCut, 8.1f, 22},
        {qvtolm::Param::hiCut, 8.5f, 24}, // even codes only above 22
        {qvtolm::Param::hiCut, 9.6f, 30},
        {qvtolm::Param::hiCut, 10.0f, 32},
        {qvtolm::Param::engage, 0.5f, 0}, // strictly greater
        {qvtolm::Param::engage, 0.51f, 2},
        {qvtolm::Param::engage, 1.0f, 2},
        {qvtolm::Param::loHz, 3.0f, 3},
        {qvtolm::Param::hiBoostKHz, 2.9f, 2},
        {qvtolm::Param::hiCutKHz, 1.0f, 1},
        {qvtolm::Param::hpfFrequency, 100.0f, noCode},
        {qvtolm::Param::hpfEngage, 1.0f, noCode},
        {qvtolm::Param::snapshot, 5.0f, noCode},
    };

    for (auto& c : cases)
        EXPECT_EQ (getCodec (c.index).toHid (c.value), c.code) << "index " << c.index << " value " << c.value;
}

TEST (HidValueCodes, UnitCodesBecomeValues)
{
    const FromCase cases[] = {
        {qvtolm::Param::gain, 0, -8.0f},
        {qvtolm::Param::gain, 80, 0.0f},
        {qvtolm::Param::gain, 85, 0.5f},
        {qvtolm::Param::gain, 160, 8.0f},
        {qvtolm::Param::loBoost, 29, 2.9f},
        {qvtolm::Param::hiBoost, 255, 25.5f}, // not limited here
        {qvtolm::Param::hiCut, 22, 8.1f},
        {qvtolm::Param::hiCut, 23, 8.1f}, // odd codes above 22 read as the even one below
        {qvtolm::Param::hiCut, 33, 10.0f},
        {qvtolm::Param::hiCut, 40, 10.0f},
        {qvtolm::Param::hiCut, 255, 10.0f}, // clamped lookup
        {qvtolm::Param::engage, 2, 1.0f},
        {qvtolm::Param::engage, 0, 0.0f},
        {qvtolm::Param::loHz, 3, 3.0f},
        {qvtolm::Param::hpfFrequency, 7, -1.0f},
    };

    for (auto& c : cases)
        EXPECT_EQ (getCodec (c.index).fromHid (c.code), c.value) << "index " << c.index << " code " << c.code;

    // Every HI CUT value the unit can show sends the even code that reads back as that value.
    for (int code = 0; code < hiCutTableSize; ++code)
    {
        const auto value = hiCutFromHid (code);
        EXPECT_EQ (hiCutFromHid (hiCutToHid (value)), value) << code;
    }
}

TEST (HidValueCodes, CodesAreWrittenToAndReadFromTheirBytes)
{
    juce::uint8 payload[payloadLength]{};
    for (int i = 0; i < payloadLength; ++i)
        payload[i] = (juce::uint8) (0xA0 + i);

    juce::uint8 written[payloadLength];
    std::memcpy (written, payload, sizeof (payload));

    const int bytes[] = {11, 12, 13, 18, 16, 14, 19, 15, 20, 17};
    for (int index = qvtolm::Param::loBoost; index <= qvtolm::Param::gain; ++index)
    {
        getCodec (index).write (written, 40 + index);
        EXPECT_EQ (written[bytes[index]], 40 + index) << index;
        EXPECT_EQ (readCode (written, index), 40 + index) << index;
    }

    // Only the bytes of the settings changed; the unmapped writers touch nothing.
    for (int index = qvtolm::Param::hpfFrequency; index <= qvtolm::Param::snapshot; ++index)
    {
        getCodec (index).write (written, 99);
        EXPECT_EQ (readCode (written, index), noCode);
    }
    for (int i = 0; i < payloadLength; ++i)
    {
        if (i < 12 || i > 20)
        {
            EXPECT_EQ (written[i], payload[i]) << i;
        }
    }

    // ENGAGE is bit 1 of byte 11; the other bits are echoed. A byte of 0xFF is on, not "no code".
    juce::uint8 engage[payloadLength]{};
    engage[11] = 0xFF;
    EXPECT_EQ (readCode (engage, qvtolm::Param::engage), 2);
    EXPECT_EQ (engageFromHid (readCode (engage, qvtolm::Param::engage)), 1.0f);
    writeEngage (engage, engageToHid (0.0f));
    EXPECT_EQ (engage[11], 0xFD);
    writeEngage (engage, engageToHid (1.0f));
    EXPECT_EQ (engage[11], 0xFF);

    // A whole byte of 0x80 or more is a code, never negative.
    juce::uint8 high[payloadLength]{};
    high[15] = 0xFF;
    high[17] = 0x80;
    EXPECT_EQ (readCode (high, qvtolm::Param::hiCut), 255);
    EXPECT_EQ (readCode (high, qvtolm::Param::gain), 128);
    EXPECT_EQ (hiCutFromHid (readCode (high, qvtolm::Param::hiCut)), 10.0f);
}
