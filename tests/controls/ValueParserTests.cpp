/*
 * Runs a table of typed texts through the value parser and compares both the verdict and the
 * rewritten text. Each row gives the parameter's unit, what the user typed and the text expected
 * back, with a null result standing for a rejection.
 */
#include "controls/ValueParser.h"
#include <gtest/gtest.h>

namespace
{
struct Case
{
    const char* unit;
    const char* typed;
    const char* result; // nullptr: rejected
};

// One operation is worked out and the rest is dropped: 2*3+4 gives 6.00. A leading minus is a
// sign, so -1-2 is -3.00. The unit scales the finished result: 1+1 kHz is 2000.00 in Hz. Computed
// results carry two decimals, while plain numbers keep up to six significant digits. A missing
// second operand reads as zero, so 5- gives 5.00 and 5/ gives the same 1000 as 5/0.
const Case cases[] = {
    // Units and their scaled forms.
    {"Hz", "1,5 kHz", "1500"},
    {"Hz", "250 Hz", "250"},
    {"Hz", "250 HZ", "250"},
    {"Hz", "80", "80"},
    {"Hz", "1.5k", nullptr},
    {"Hz", "kHz", nullptr},
    {"Hz", "2s", nullptr},
    {"dB", "-6 dB", "-6"},
    {"dB", "-0.3b", "-3"},
    {"%", "40 %", "40"},
    {"ms", "2s", "2000"},
    {"ms", "2 ms", "2"},
    // Operations.
    {"", "5+2.5", "7.50"},
    {"", "1.5-2.5", "-1.00"},
    {"", "120/2", "60.00"},
    {"", "120:2", "60.00"},
    {"", "3*-2", "-6.00"},
    {"", "-1-2", "-3.00"},
    {"", "2*3+4", "6.00"},
    {"", "1/2:3", "0.50"},
    {"", "1-2-3", "-1.00"},
    {"Hz", "1+1 kHz", "2000.00"},
    // Division by zero is not a failure.
    {"", "5/0", "1000"},
    {"", "5/", "1000"},
    {"", "5-", "5.00"},
    // Lone signs and points read as zero.
    {"", "-", "0"},
    {"", ".", "0"},
    {"", "/", "0"},
    {"", "-5", "-5"},
    // Spaces, commas, significant digits.
    {"", "3 000", "3000"},
    {"", "3,5", "3.5"},
    {"", "1234567", "1.23457e+06"},
    // Rejected texts.
    {"", "", nullptr},
    {"", "   ", nullptr},
    {"", "1.2.3", nullptr},
    {"", "-1.5.5", nullptr},
    {"", "1--2", nullptr},
    {"", "--1", nullptr},
    {"", "1++2", nullptr},
    {"", "1**2", nullptr},
    {"", "five", nullptr},
    {"", "1\t5", nullptr},
    {"", "5\xc3\xa9", nullptr},
    {"", "\xd9\xa3", nullptr}, // an Arabic-Indic digit is no digit here
    // Non-finite results never leave the parser.
    {"", "99999999999999999999999999999999999999*99", nullptr},
    {"", "999999999999999999999999999999999999999999-999999999999999999999999999999999999999999", nullptr},
    {"", "99999999999999999999999999999999999999999", nullptr},
};
} // namespace

TEST (ValueParser, ReadsTypedValuesAsTheTableSays)
{
    for (auto& c : cases)
    {
        // The parser replaces this text in place, so the trace below is built from the typed text
        // instead.
        auto text = juce::String::fromUTF8 (c.typed);
        const auto accepted = qvtolm::parseValueWithUnit (text, c.unit);
        SCOPED_TRACE (juce::String ("unit '") + c.unit + "', typed '" + juce::String::fromUTF8 (c.typed) + "'");
        if (c.result == nullptr)
        {
            EXPECT_FALSE (accepted) << "gave " << text;
        }
        else
        {
            EXPECT_TRUE (accepted);
            EXPECT_EQ (text, c.result);
        }
    }
}
