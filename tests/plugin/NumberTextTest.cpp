#include "presets/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (NumberText, ReadsAsTheFrameworkDoesAndNeverOverflowsItsExponent)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        double expected;
    };
    // Found by fuzzing: "0.00E0477313995361" made the framework's reader
    // overflow an int (undefined behaviour, reported by UBSan).
    const Case cases[] = {
        {"800.0", 800.0},
        {"-3.0", -3.0},
        {"5273.7700000000004", 5273.7700000000004},
        {"1e-05", 1.0e-05},
        {"  12abc", 12.0},
        {"abc", 0.0},
        {"", 0.0},
        {"inf", inf},
        {"-INF", -inf},
        {"1e308", 1.0e308},
        {"1e400", inf},
        {"5e0000000000000003", 5000.0},
        {"0.00E0477313995361", inf}, // the framework takes any digits with a huge exponent as out of range
        {"2.5e9999999999", inf},
        {"-2.5e+99999999999999999999", -inf},
        {"2.5e-9999999999", 0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (NumberText::read (c.text), c.expected);
    }

    EXPECT_TRUE (std::isnan (NumberText::read ("nan")));
    EXPECT_TRUE (std::isnan (NumberText::read ("-NaN")));
}

TEST (NumberText, TextOurWritersWroteIsLeftAsItIs)
{
    for (const char* text : {"800.0", "1e-05", "1.23457e+06", "-0.5", "5273.7700000000004", "1e+300", "3.4e-38"})
        EXPECT_EQ (NumberText::withBoundedExponents (text), juce::String (text));

    EXPECT_EQ (NumberText::withBoundedExponents ("1e123456 and 2E-0099999"), "1e9999 and 2E-009999");
}
