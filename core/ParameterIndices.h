#pragma once

namespace qvtolm
{

/** Automatable parameter indices (float values in real units, mirrored to the host). */
namespace Param
{
enum Index : int
{
    engage = 0,
    loBoost = 1,
    loCut = 2,
    loHz = 3,
    hiBoostCurve = 4,
    hiBoost = 5,
    hiBoostKHz = 6,
    hiCut = 7,
    hiCutKHz = 8,
    gain = 9,
    hpfFrequency = 10,
    hpfEngage = 11,
    snapshot = 12,
    count = 13,
    numRecalled = 12 // 0..11 follow the snapshots; SNAPSHOT itself does not
};
} // namespace Param

/** How the unit carries an automatable parameter in its one-byte code. */
namespace UnitCoding
{
enum Coding : int
{
    none = 0,    // not carried by the unit
    engageBit,   // a bit of its byte: 2 on, 0 off
    tenths,      // a knob 0..10 in steps of 0.1 as 0..100
    choiceIndex, // the choice's index
    hiCutSteps,  // the HI CUT knob's own steps
    gainOffset   // -8..8 dB in tenths, offset by 80
};
} // namespace UnitCoding

/** Non-automatable value indices (juce::var values, saved with the project). */
namespace NonAutomatableParam
{
enum Index : int
{
    isConnected = 0,
    connectedDevSn = 1,
    shouldBeConnected = 2,
    scaleFactor = 3,
    snapshotVisible = 4,
    canUndo = 5,
    canRedo = 6,
    canPaste = 7,
    mouseOverEditor = 8,
    firstRecallFlag = 9, // 9..20: recall flag of parameter (index - 9)
    lastRecallFlag = 20,
    analyserResolution = 21,
    analyserSpeed = 22,
    analyserSlope = 23,
    analyserZoom = 24,
    analyserFreeze = 25,
    analyserOnOff = 26,
    analyserChannel = 27,
    analyserHeight = 28,
    count = 29
};

constexpr int recallFlagOf (int parameterIndex)
{
    return firstRecallFlag + parameterIndex;
}
} // namespace NonAutomatableParam

} // namespace qvtolm
