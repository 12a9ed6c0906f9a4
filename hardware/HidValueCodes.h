#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace qvtolm
{

/** The unit's report layout and the conversion of every setting between its parameter value
    and the one-byte code it travels in. Codes are ints inside the plug-in; -1 means "no code". */
namespace HidValueCodes
{
constexpr int payloadLength = 64;
constexpr int outputReportLength = 65;
constexpr int noCode = -1;

/** Payload byte offsets (the byte after the report id is payload byte 0). */
enum PayloadByte : int
{
    firstSerialByte = 1,
    answerMarkerByte = 4,
    engageByte = 11,
    loBoostByte = 12,
    loCutByte = 13,
    hiBoostByte = 14,
    hiCutByte = 15,
    hiBoostCurveByte = 16,
    gainByte = 17,
    loHzByte = 18,
    hiBoostKhzByte = 19,
    hiCutKhzByte = 20
};

constexpr juce::uint8 engageMask = 0x02;
constexpr juce::uint8 answerMarker = 0xFF;
constexpr int hiCutTableSize = 34;

/** The HI CUT knob value of codes 0..33. */
extern const float HiCutCodeTable[hiCutTableSize];

using FromHidConverter = std::function<float (int code)>;
using ToHidConverter = std::function<int (float value)>;
using ReportWriter = std::function<void (juce::uint8* payload, int code)>;

int engageToHid (float value);
float engageFromHid (int code);
int knobToHid (float value);
float knobFromHid (int code);
int choiceToHid (float value);
float choiceFromHid (int code);
int hiCutToHid (float value);
float hiCutFromHid (int code);
int gainToHid (float value);
float gainFromHid (int code);
int unmappedToHid (float value);
float unmappedFromHid (int code);

void writeEngage (juce::uint8* payload, int code);
void writeNothing (juce::uint8* payload, int code);

/** The three functions of one automatable index, and where its code sits in the payload
    (-1 for the indices the unit does not carry). */
struct IndexCodec
{
    FromHidConverter fromHid;
    ToHidConverter toHid;
    ReportWriter write;
    int payloadByte;
};

IndexCodec getCodec (int index);

/** Where the code of an index sits in the payload; -1 for indices the unit does not carry. */
int payloadByteOf (int index);

/** The code of an index as read from a payload: ENGAGE is its bit of byte 11, the other
    settings their whole byte (0..255); -1 for indices without a place in the report. */
int readCode (const juce::uint8* payload, int index);
} // namespace HidValueCodes

} // namespace qvtolm
