/*
 * Walks a serialised value tree once from front to back, building nothing, and tells whether its
 * structure holds together. tree reads a type name, the counted properties and the counted
 * children, calling itself for each child; value checks one property value and calls itself for
 * array items. Both advance the same position, and every read checks the bytes left before it
 * moves. The first failure ends the whole walk.
 */
#include "core/StateStreamValidator.h"
#include <cstdint>
#include <cstring>

namespace qvtolm
{

namespace StateStreamValidator
{
namespace
{
// The type bytes JUCE writes in front of a stored value; the numbers are part of that format and
// must stay as they are.
enum Marker : uint8_t
{
    markerInt = 1,
    markerBoolTrue = 2,
    markerBoolFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7,
    markerBinary = 8,
    markerUndefined = 9
};

class Walker
{
public:
    Walker (const uint8_t* dataToUse, size_t sizeToUse, int maximumDepthToUse)
        : data (dataToUse)
        , size (sizeToUse)
        , maximumDepth (maximumDepthToUse)
    {
    }

    // The root has depth 0, so a limit of 8 allows nine levels. Property values start one level
    // deeper and arrays add to the same depth.
    bool tree (int depth)
    {
        size_t typeLength = 0;
        // Depth is tested before anything is read, which also bounds the recursion on the call
        // stack.
        if (depth > maximumDepth || !string (typeLength) || typeLength == 0)
            return false;

        int numProperties = 0;
        if (!count (numProperties))
            return false;

        for (int i = 0; i < numProperties; ++i)
        {
            size_t nameLength = 0;
            if (!string (nameLength) || nameLength == 0 || !value (depth + 1))
                return false;
        }

        int numChildren = 0;
        if (!count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (!tree (depth + 1))
                return false;

        return true;
    }

private:
    // Relies on position never passing size; the unsigned difference would otherwise wrap to a
    // huge number.
    size_t remaining() const { return size - position; }

    bool byte (uint8_t& b)
    {
        if (remaining() < 1)
            return false;
        b = data[position++];
        return true;
    }

    bool skip (size_t n)
    {
        // Compared with the bytes left, because position + n could wrap for a very large n.
        if (remaining() < n)
            return false;
        position += n;
        return true;
    }

    // The writer's compressed int: a size byte (top bit = sign) and up to four little-endian bytes.
    bool compressedInt (int64_t& result)
    {
        uint8_t sizeByte = 0;
        if (!byte (sizeByte))
            return false;

        // The bytes 0x82 0x2C 0x01 mean two bytes with the sign set: 0x012C is 300, so the result
        // is -300.
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4 || remaining() < (size_t) numBytes)
            return false;

        uint32_t magnitude = 0;
        for (int i = 0; i < numBytes; ++i)
            magnitude |= (uint32_t) data[position++] << (8 * i);

        // Widened before the negation, since a four-byte magnitude can reach 4294967295, beyond a
        // 32-bit int.
        result = (sizeByte & 0x80) != 0 ? -(int64_t) magnitude : (int64_t) magnitude;
        return true;
    }

    // A count of entries that each take at least one byte can never exceed the bytes left.
    bool count (int& result)
    {
        int64_t n = 0;
        if (!compressedInt (n) || n < 0 || (uint64_t) n > remaining())
            return false;
        result = (int) n;
        return true;
    }

    // The length leaves out the terminating zero but position moves past it: "abc" gives 3 and
    // advances by four bytes. With no bytes left the search finds nothing and the string is
    // refused.
    bool string (size_t& length)
    {
        const auto* start = data + position;
        const auto* terminator = static_cast<const uint8_t*> (std::memchr (start, 0, remaining()));
        if (terminator == nullptr)
            return false;
        length = (size_t) (terminator - start);
        position += length + 1;
        return true;
    }

    bool value (int depth)
    {
        if (depth > maximumDepth)
            return false;

        int64_t numBytes = 0;
        if (!compressedInt (numBytes))
            return false;

        if (numBytes <= 0)
            return true; // a void value

        if ((uint64_t) numBytes > remaining())
            return false;

        uint8_t marker = 0;
        // Cannot fail here: numBytes is at least 1 and fits the bytes left. It includes the
        // marker, so a stored int has numBytes 5 and a payload of 4.
        byte (marker);
        const auto payload = (size_t) numBytes - 1;

        switch (marker)
        {
            case markerInt:
                return payload == 4 && skip (4);
            case markerInt64:
            case markerDouble:
                return payload == 8 && skip (8);
            case markerBoolTrue:
            case markerBoolFalse:
                return payload == 0;
            case markerArray:
            {
                const auto end = position + payload;
                int numItems = 0;
                if (!count (numItems))
                    return false;
                for (int i = 0; i < numItems; ++i)
                    if (!value (depth + 1))
                        return false;
                // The items must use exactly the bytes the array claimed; ending early or running
                // on into the next value is refused.
                return position == end;
            }
            case markerString:
            case markerBinary:
            case markerUndefined:
            default:
                // The contents have no structure to follow here, so they are passed over as a
                // block.
                return skip (payload);
        }
    }

    const uint8_t* data;
    size_t size;
    size_t position = 0;
    int maximumDepth;
};
} // namespace

// Bytes after the end of the root tree are not looked at and do not change the result.
bool isWellFormed (const void* data, size_t numBytes, int maximumDepth)
{
    if (data == nullptr || numBytes == 0)
        return false;

    Walker walker (static_cast<const uint8_t*> (data), numBytes, maximumDepth);
    return walker.tree (0);
}
} // namespace StateStreamValidator

} // namespace qvtolm
