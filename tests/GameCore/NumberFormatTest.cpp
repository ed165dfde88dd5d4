/*
 * Compares number and time texts with tables of expected strings; the value streamed after each
 * check names the row that failed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameCore/NumberFormat.h"

// 999950 is still below a million, so it is shown in thousands: 999.95 rounds up to 1000K and not
// to 1M. Up and down mean towards plus and minus infinity, so -0.04 gives 0 and -0.1.
TEST(NumberFormat, RoundsToATenthInTheAskedDirectionAndSuffixesOnTheUnroundedValue) {
    struct Case {
        double value;
        const char* up;
        const char* down;
    } cases[] = {
        {1234, "1234", "1234"},       {9999.95, "10000", "9999.9"}, {10000, "10K", "10K"}, {12345, "12.4K", "12.3K"},
        {999950, "1000K", "999.9K"},  {1500000, "1.5M", "1.5M"},    {2000000, "2M", "2M"}, {0.05, "0.1", "0"},
        {-25000, "-25000", "-25000"}, {-0.04, "0", "-0.1"},         {0, "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::Format(c.value, NumberRounding::Up), c.up) << c.value;
        EXPECT_EQ(NumberFormat::Format(c.value, NumberRounding::Down), c.down) << c.value;
    }
    // The float's exact value lies just above 1.1.
    EXPECT_EQ(NumberFormat::Format(1.1f, NumberRounding::Up), "1.2");
    EXPECT_EQ(NumberFormat::Format(1.1f, NumberRounding::Down), "1.1");
    EXPECT_EQ(NumberFormat::Format(1234567, NumberRounding::Down), "1.2M");
    EXPECT_EQ(NumberFormat::Format(INFINITY, NumberRounding::Down), "Infinity");
}

// The two largest units are shown: minutes and seconds, from 3600 hours and minutes, from 86400
// days and hours without padding. So 60 and 3600 share the clock 01:00. INT32_MIN has no positive
// int counterpart; its 2147483648 seconds are 24855 days and 11648 seconds, hence 3 hours.
TEST(TimeFormat, WritesClocksAndUnitLetters) {
    struct Case {
        int seconds;
        const char* clock;
        const char* text;
    } cases[] = {
        {0, "00:00", "00s"},
        {5, "00:05", "05s"},
        {-5, "-00:05", "-05s"},
        {60, "01:00", "01m 00s"},
        {75, "01:15", "01m 15s"},
        {3600, "01:00", "01h 00m"},
        {3700, "01:01", "01h 01m"},
        {86400, "1:0", "1d 0h"},
        {90000, "1:1", "1d 1h"},
        {273600, "3:4", "3d 4h"},
        {INT32_MIN, "-24855:3", "-24855d 3h"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeFormat::FormatTime(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(TimeFormat::FormatTimeWithText(c.seconds), c.text) << c.seconds;
    }
}
