/*
 * Works out how long a device's longest input and output reports are by walking its report
 * descriptor item by item. Global items change a running state, main items add size times count
 * bits to the total of the current report id, and the largest total in each direction becomes a
 * byte length. Every exit before the last one leaves valid false.
 */
#include "hardware/HidReportDescriptor.h"
#include <algorithm>
#include <array>
#include <vector>

namespace qvtolm
{

// The bytes 75 08 95 40 81 02 set size 8 and count 64, then declare an input: 512 bits, so 65
// bytes with the id.
HidReportLengths parseHidReportDescriptor (const uint8_t* data, size_t length)
{
    struct Globals
    {
        uint32_t reportSize = 0;
        uint32_t reportCount = 0;
        uint32_t reportId = 0;
    };

    HidReportLengths result;

    if (data == nullptr || length == 0)
        return result;

    // Bits per report id, for input and output items.
    std::array<uint64_t, 256> inputBits{}, outputBits{};
    Globals globals;
    std::vector<Globals> stack;

    size_t pos = 0;
    while (pos < length)
    {
        const auto prefix = data[pos];

        if (prefix == 0xFE) // long item: size byte, tag byte, data
        {
            if (pos + 2 >= length)
                return result;

            pos += 3 + (size_t) data[pos + 1];
            if (pos > length)
                return result;
            continue;
        }

        // Two bits encode 0, 1, 2 or 4 data bytes, so the value 3 means 4.
        const size_t size = (prefix & 3) == 3 ? 4 : (size_t) (prefix & 3);
        const auto type = (prefix >> 2) & 3;
        const auto tag = prefix >> 4;

        if (pos + 1 + size > length)
            return result;

        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value |= (uint32_t) data[pos + 1 + i] << (8 * i);

        pos += 1 + size;

        if (type == 0) // main
        {
            // The 64-bit product of two 32-bit values cannot overflow, and the cap leaves room to
            // add up many items.
            const auto bits = std::min<uint64_t> ((uint64_t) globals.reportSize * globals.reportCount, uint64_t (1) << 40);
            if (tag == 0x8)
                inputBits[globals.reportId] += bits;
            else if (tag == 0x9)
                outputBits[globals.reportId] += bits;
        }
        else if (type == 1) // global
        {
            switch (tag)
            {
                case 0x7:
                    globals.reportSize = value;
                    break;
                case 0x8:
                    // The id indexes the 256-entry arrays, so a larger one must stop here; slot 0
                    // collects items declared before any id.
                    if (value == 0 || value > 255)
                        return result;
                    globals.reportId = value;
                    result.usesReportIds = true;
                    break;
                case 0x9:
                    globals.reportCount = value;
                    break;
                case 0xA:
                    if (stack.size() >= 64)
                        return result;
                    stack.push_back (globals);
                    break;
                case 0xB:
                    if (stack.empty())
                        return result;
                    globals = stack.back();
                    stack.pop_back();
                    break;
                default:
                    break;
            }
        }
    }

    auto longest = [] (const std::array<uint64_t, 256>& bits)
    {
        uint64_t most = 0;
        for (auto b : bits)
            most = b > most ? b : most;
        // 512 bits give 64 + 1 = 65 bytes, 9 bits give 2 + 1 = 3, and no bits stay 0 without an id
        // byte.
        return most == 0 ? uint64_t (0) : (most + 7) / 8 + 1;
    };

    // A report far beyond what HID allows is a broken descriptor, not a length to trust.
    const auto in = longest (inputBits), out = longest (outputBits);
    if (in > 4097 || out > 4097)
        return result;

    result.inputReportLength = (int) in;
    result.outputReportLength = (int) out;
    result.valid = true;
    return result;
}

} // namespace qvtolm
