#include "core/TolmEqParameterIndices.h"
#include "hardware/HidValueCodes.h"
#include <gtest/gtest.h>

using namespace TolmEqHidCodes;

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
        {TolmEqParam::gain, -8.0f, 0},
        {TolmEqParam::gain, 0.0f, 80},
        {TolmEqParam::gain, 8.0f, 160},
        {TolmEqParam::gain, 0.5f, 85},
        {TolmEqParam::loBoost, 2.95f, 29}, // truncated, not rounded
        {TolmEqParam::loCut, 10.0f, 100},
        {TolmEqParam::hiBoost, 0.0f, 0},
        {TolmEqParam::hiBoostCurve, 5.55f, 55},
        {TolmEqParam::hiCut, 0.0f, 0},
        {TolmEqParam::hiCut, 8.1f, 22},
        {TolmEqParam::hiCut, 8.5f, 24}, // even codes only above 22
        {TolmEqParam::hiCut, 9.6f, 30},
        {TolmEqParam::hiCut, 10.0f, 32},
        {TolmEqParam::engage, 0.5f, 0}, // strictly greater
        {TolmEqParam::engage, 0.51f, 2},
        {TolmEqParam::engage, 1.0f, 2},
        {TolmEqParam::loHz, 3.0f, 3},
        {TolmEqParam::hiBoostKHz, 2.9f, 2},
        {TolmEqParam::hiCutKHz, 1.0f, 1},
        {TolmEqParam::hpfFrequency, 100.0f, noCode},
        {TolmEqParam::hpfEngage, 1.0f, noCode},
        {TolmEqParam::snapshot, 5.0f, noCode},
    };

    for (auto& c : cases)
        EXPECT_EQ (getCodec (c.index).toHid (c.value), c.code) << "index " << c.index << " value " << c.value;
}

TEST (HidValueCodes, UnitCodesBecomeValues)
{
    const FromCase cases[] = {
        {TolmEqParam::gain, 0, -8.0f},
        {TolmEqParam::gain, 80, 0.0f},
        {TolmEqParam::gain, 85, 0.5f},
        {TolmEqParam::gain, 160, 8.0f},
        {TolmEqParam::loBoost, 29, 2.9f},
        {TolmEqParam::hiBoost, 255, 25.5f}, // not limited here
        {TolmEqParam::hiCut, 22, 8.1f},
        {TolmEqParam::hiCut, 23, 8.1f}, // odd codes above 22 read as the even one below
        {TolmEqParam::hiCut, 33, 10.0f},
        {TolmEqParam::hiCut, 40, 10.0f},
        {TolmEqParam::hiCut, 255, 10.0f}, // clamped lookup
        {TolmEqParam::engage, 2, 1.0f},
        {TolmEqParam::engage, 0, 0.0f},
        {TolmEqParam::loHz, 3, 3.0f},
        {TolmEqParam::hpfFrequency, 7, -1.0f},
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
    for (int index = TolmEqParam::loBoost; index <= TolmEqParam::gain; ++index)
    {
        getCodec (index).write (written, 40 + index);
        EXPECT_EQ (written[bytes[index]], 40 + index) << index;
        EXPECT_EQ (readCode (written, index), 40 + index) << index;
    }

    // Only the bytes of the settings changed; the unmapped writers touch nothing.
    for (int index = TolmEqParam::hpfFrequency; index <= TolmEqParam::snapshot; ++index)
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
    EXPECT_EQ (readCode (engage, TolmEqParam::engage), 2);
    EXPECT_EQ (engageFromHid (readCode (engage, TolmEqParam::engage)), 1.0f);
    writeEngage (engage, engageToHid (0.0f));
    EXPECT_EQ (engage[11], 0xFD);
    writeEngage (engage, engageToHid (1.0f));
    EXPECT_EQ (engage[11], 0xFF);

    // A whole byte of 0x80 or more is a code, never negative.
    juce::uint8 high[payloadLength]{};
    high[15] = 0xFF;
    high[17] = 0x80;
    EXPECT_EQ (readCode (high, TolmEqParam::hiCut), 255);
    EXPECT_EQ (readCode (high, TolmEqParam::gain), 128);
    EXPECT_EQ (hiCutFromHid (readCode (high, TolmEqParam::hiCut)), 10.0f);
}
