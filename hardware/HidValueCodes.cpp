/*
 * Converts settings between their parameter values and the one-byte codes of the unit's report.
 * getCodec() bundles both conversions and a writer for an index, chosen by the coding
 * EqualiserParamsManager gives it, while readCode() fetches the raw code from a payload. Both find
 * the byte through payloadByteOf(), so the layout is kept in one place.
 */
#include "hardware/HidValueCodes.h"
#include "core/EqualiserParamsManager.h"
#include <cmath>
#include <iterator>

namespace qvtolm
{

namespace HidValueCodes
{

const float HiCutCodeTable[hiCutTableSize] = {
    0.0f, 0.3f, 0.7f, 1.1f, 1.4f, 1.8f, 2.2f, 2.5f, 2.9f, 3.3f, 3.7f, 4.0f,
    4.4f, 4.8f, 5.1f, 5.5f, 5.9f, 6.2f, 6.6f, 7.0f, 7.4f, 7.7f, 8.1f, 8.1f,
    8.5f, 8.5f, 8.8f, 8.8f, 9.2f, 9.2f, 9.6f, 9.6f, 10.0f, 10.0f};

int engageToHid (float value)
{
    return value > 0.5f ? 2 : 0;
}
float engageFromHid (int code)
{
    return code != 0 ? 1.0f : 0.0f;
}

// Cuts off instead of rounding: 5.57 gives 55, which knobFromHid() turns into 5.5.
int knobToHid (float value)
{
    return (int) (value * 10.0f);
}
float knobFromHid (int code)
{
    return (float) code * 0.1f;
}

int choiceToHid (float value)
{
    return ((int) value) & 0xFF;
}
float choiceFromHid (int code)
{
    return (float) code;
}

// 8.5 gives floor (23.22) = 23 and so code 24; 10 gives 27 and so code 32. The table holds 8.5 and
// 10.0 there.
int hiCutToHid (float value)
{
    auto n = (int) std::floor (value * 2.7f + 0.27f);

    // Above 22 the unit's steps are two codes wide.
    if (n > 22)
        n = 2 * n - 22;

    return n & 0xFF;
}

float hiCutFromHid (int code)
{
    return HiCutCodeTable[juce::jlimit (0, hiCutTableSize - 1, code)];
}

// Rounds to the nearest tenth above -8: -8 gives 0, 0 gives 80 and 1.5 gives 95.
int gainToHid (float value)
{
    return (int) std::floor ((value + 8.0f) * 10.0f + 0.5f);
}
float gainFromHid (int code)
{
    return (float) ((double) (float) (code - 80) * 0.1);
}

int unmappedToHid (float)
{
    return noCode;
}
float unmappedFromHid (int)
{
    return -1.0f;
}

static void writeByte (juce::uint8* payload, int byte, int code)
{
    payload[byte] = (juce::uint8) (code & 0xFF);
}

void writeEngage (juce::uint8* payload, int code)
{
    // Clears bit 1 and keeps the rest of the byte, so code must be 0 or 2; other values would set
    // foreign bits.
    payload[engageByte] = (juce::uint8) ((payload[engageByte] & 0xFD) | (code & 0xFF));
}

void writeNothing (juce::uint8*, int) {}

IndexCodec getCodec (int index)
{
    const auto byte = payloadByteOf (index);
    // Captures byte by value, since the writer is used after this call returns.
    const ReportWriter writeAtByte = [byte] (juce::uint8* payload, int code)
    { writeByte (payload, byte, code); };

    switch (EqualiserParamsManager::getUnitCoding (index))
    {
        case UnitCoding::engageBit:
            return {engageFromHid, engageToHid, writeEngage, byte};
        case UnitCoding::tenths:
            return {knobFromHid, knobToHid, writeAtByte, byte};
        case UnitCoding::choiceIndex:
            return {choiceFromHid, choiceToHid, writeAtByte, byte};
        case UnitCoding::hiCutSteps:
            return {hiCutFromHid, hiCutToHid, writeAtByte, byte};
        case UnitCoding::gainOffset:
            return {gainFromHid, gainToHid, writeAtByte, byte};
        case UnitCoding::none:
            break;
    }

    return {unmappedFromHid, unmappedToHid, writeNothing, byte};
}

int payloadByteOf (int index)
{
    // Ordered by index, not by offset: index 4 is byte 16 and index 5 is byte 14.
    static constexpr int bytes[] = {engageByte, loBoostByte, loCutByte, loHzByte, hiBoostCurveByte, hiBoostByte,
                                    hiBoostKhzByte, hiCutByte, hiCutKhzByte, gainByte};
    return juce::isPositiveAndBelow (index, (int) std::size (bytes)) ? bytes[index] : -1;
}

int readCode (const juce::uint8* payload, int index)
{
    const auto byte = payloadByteOf (index);

    if (byte < 0)
        return noCode;

    if (index == Param::engage)
        return payload[byte] & engageMask;

    return (int) payload[byte];
}

} // namespace HidValueCodes

} // namespace qvtolm
