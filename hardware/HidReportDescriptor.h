#pragma once

#include <cstddef>
#include <cstdint>

namespace qvtolm
{

/** The report lengths a HID report descriptor declares. */
struct HidReportLengths
{
    /** The longest input and output report in bytes, the report-id byte included (one byte
        more than the data, whether or not the device numbers its reports). 0 when none. */
    int inputReportLength = 0;
    int outputReportLength = 0;

    /** True when the descriptor declares report ids (reports then start with their id). */
    bool usesReportIds = false;

    /** False when the descriptor is malformed or cut short. */
    bool valid = false;
};

/** Reads the main input and output items of a report descriptor, following report size,
    report count, report id and push/pop. Never reads past the given length. */
HidReportLengths parseHidReportDescriptor (const uint8_t* data, size_t length);

} // namespace qvtolm
