/*
 * Parses typed values in stages: the unit is stripped and turned into a factor, the rest is
 * normalised and checked character by character, then at most one operation is carried out on two
 * numbers. The result is written back into the caller's string. That string is already altered by
 * the time a later stage refuses it, so callers who need the original must pass a copy.
 */
#include "controls/ValueParser.h"
#include <iomanip>
#include <sstream>

namespace qvtolm
{

namespace
{
// Checks characters and counts only, not whether an operator has numbers on both sides. "1.5/2.5"
// passes because the slash comes before the second point; "1.2.3" does not.
bool isValidExpression (const juce::String& text)
{
    int points = 0, slashes = 0, colons = 0, stars = 0, pluses = 0, pendingMinuses = 0;
    bool operationBefore = false;
    int position = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++position)
    {
        const auto c = p.getAndAdvance();

        if (c >= '0' && c <= '9')
        {
            // A digit settles one open minus, so "-5-3" passes while "5--3" is refused.
            if (pendingMinuses > 0)
                --pendingMinuses;
            continue;
        }

        switch (c)
        {
            case '*':
                if (++stars > 1)
                    return false;
                operationBefore = true;
                break;
            case '+':
                if (++pluses > 1)
                    return false;
                operationBefore = true;
                break;
            case '/':
                if (++slashes > 1)
                    return false;
                operationBefore = true;
                break;
            case ':':
                if (++colons > 1)
                    return false;
                operationBefore = true;
                break;
            case '-':
                // Two minus signs need a digit between them.
                if (++pendingMinuses >= 2)
                    return false;
                // A minus in first place is a sign and not an operation, so it does not permit a
                // second decimal point.
                if (position > 0)
                    operationBefore = true;
                break;
            case '.':
                // Each side of an operation may carry its own decimal point; a single number may not.
                if (++points > 1 && !operationBefore)
                    return false;
                break;
            default:
                return false;
        }
    }

    return true;
}

float leadingNumber (const juce::String& text)
{
    return (float) text.getDoubleValue();
}

std::string formatFixed (float value)
{
    // Results of an operation get two decimals: 10/4 becomes "2.50".
    std::ostringstream out;
    out << std::fixed << std::setprecision (2) << value;
    return out.str();
}

std::string formatGeneral (float value)
{
    // Plain numbers get up to six significant digits without trailing zeros.
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

bool parseValueWithUnit (juce::String& text, juce::String unit)
{
    if (text.isEmpty())
        return false;

    float factor = 1.0f;

    if (unit.isNotEmpty())
    {
        unit = unit.toLowerCase();
        text = text.toLowerCase().trim();

        // The full unit is tried first because "5ms" also ends in s and "5db" in b. For Hz, "2.5
        // kHz" loses "hz", then "k", and gets the factor 1000.
        if (text.endsWith (unit))
        {
            text = text.dropLastCharacters (unit.length());
            if (unit == "hz" && text.endsWithChar ('k'))
            {
                text = text.dropLastCharacters (1);
                factor = 1000.0f;
            }
        }
        else if (text.endsWithChar ('s') && unit == "ms")
        {
            // Seconds become milliseconds: "0.5s" gives 500.
            text = text.dropLastCharacters (1);
            factor = 1000.0f;
        }
        else if (text.endsWithChar ('b') && unit == "db")
        {
            text = text.dropLastCharacters (1);
            factor = 10.0f;
        }
    }

    // "1 000,5" becomes "1000.5".
    text = text.trim().replaceCharacter (',', '.').removeCharacters (" ");

    if (text.isEmpty() || !isValidExpression (text))
        return false;

    int operation = -1;
    juce::juce_wchar op = 0;

    // The order of this list decides which operator is used, not its place in the text. An
    // operator in first place is not taken as an operation.
    for (auto candidate : {'/', ':', '*', '+'})
    {
        const auto i = text.indexOfChar (candidate);
        if (i > 0)
        {
            operation = i;
            op = (juce::juce_wchar) candidate;
            break;
        }
    }

    if (operation < 0)
    {
        // Minus is tried last and from the second character on, so "-3" stays a number and "4*-2"
        // is a product with -2.
        const auto i = text.indexOfChar (1, '-');
        if (i > 0)
        {
            operation = i;
            op = '-';
        }
    }

    std::string result;

    if (operation > 0)
    {
        const auto a = leadingNumber (text.substring (0, operation));
        const auto b = leadingNumber (text.substring (operation + 1));
        float value = 0.0f;

        // Division by zero counts as success and yields the fixed text "1000", whatever the unit
        // factor.
        if ((op == '/' || op == ':') && b == 0.0f)
        {
            text = "1000";
            return true;
        }

        // The unit scales the result once: with kHz, "1*2" gives 2000 and "1+2" gives 3000, since
        // a sum scales both terms.
        switch (op)
        {
            case '/':
            case ':':
                value = (a * factor) / b;
                break;
            case '*':
                value = a * factor * b;
                break;
            case '+':
                value = (a + b) * factor;
                break;
            default:
                value = (a - b) * factor;
                break;
        }

        // Numbers too large for a float end up infinite or NaN and are refused here.
        if (!std::isfinite (value))
            return false;

        result = formatFixed (value);
    }
    else
    {
        const auto value = leadingNumber (text) * factor;
        if (!std::isfinite (value))
            return false;
        result = formatGeneral (value);
    }

    text = juce::String (result);
    return true;
}

} // namespace qvtolm
