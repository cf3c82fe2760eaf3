/*
 * Checks the text NumberFormat produces for floats, doubles, integers and race clocks. Tables of
 * cases cover the float path, and single expectations cover the other number types and the
 * extremes of their ranges. The last test covers a format string that is not recognised, which
 * falls back to the general text and logs a message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/NumberFormat.h"
#include "tests/support/LogCapture.h"

using namespace rl;

namespace {

// The value is held as a double and narrowed to float in the call, so the tables exercise the
// float path.
struct Case {
    double value;
    const char* format;
    const char* expected;
};

TEST(NumberFormat, FloatFormats) {
    // Midpoints round away from zero: 2.5 gives 3 and -1234.5 gives -1,235. The sign does not
    // count towards the padded width, so -7.4 with "000" gives -007, and a result that rounds to
    // zero loses its sign. 1.005 is slightly below the midpoint as a float, but rounding to 7
    // digits first restores 1.005, hence 1.01.
    const Case cases[] = {
        {1234567, "N0", "1,234,567"},   {2.5, "N0", "3"},           {999.5, "N0", "1,000"},
        {-1234.5, "N0", "-1,235"},      {-0.4, "N0", "0"},          {0, "N0", "0"},
        {1234.5678, "N2", "1,234.57"},  {-1000000, "N0", "-1,000,000"},
        {7.4, "000", "007"},            {62.137, "000", "062"},     {0.5, "000", "001"},
        {-7.4, "000", "-007"},          {1234.56, "000", "1235"},   {950.5, "0000", "0951"},
        {-120.2, "0000", "-0120"},      {11500, "0000", "11500"},   {-0.2, "000", "000"},
        {5, "00", "05"},                {-5, "00", "-05"},          {123, "00", "123"},
        {3.14159, "0.00", "3.14"},      {1, "0.00", "1.00"},        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},        {-0.004, "0.00", "0.00"},   {99.995, "0.00", "100.00"},
        {0.5, "0.0", "0.5"},            {12.25, "F1", "12.3"},      {1234.5, "F0", "1235"},
        // The float is rounded to 7 significant digits first: 1234567.5 is a midpoint there.
        {1234567.5, "N0", "1,234,568"}, {1234568.5, "N0", "1,234,569"},
    };
    for (auto& c : cases)
        EXPECT_EQ(NumberFormat::Format(float(c.value), c.format), c.expected) << c.value << " \"" << c.format << "\"";
}

TEST(NumberFormat, GeneralText) {
    // Plain notation ends at 7 digits before the point: 1234567 stays as it is and 1e7 becomes
    // 1E+07. On the small side 0.0001 is still plain and 0.00001 is not.
    const Case floats[] = {
        {120, "", "120"},           {62.5, "", "62.5"},        {1.0 / 3.0, "", "0.3333333"}, {1e7, "", "1E+07"},
        {0.00001, "", "1E-05"},     {0.0001, "", "0.0001"},    {-3, "", "-3"},               {1234567, "", "1234567"},
        {12345678, "", "1.234568E+07"}, {-0.0, "", "0"},       {1.5e-7, "", "1.5E-07"},      {0.1, "", "0.1"},
    };
    for (auto& c : floats) EXPECT_EQ(NumberFormat::ToText(float(c.value)), c.expected) << c.value;
    EXPECT_EQ(NumberFormat::ToText(9 * 0.1f), "0.9");  // not "0.90000004"
    EXPECT_EQ(NumberFormat::ToText(0.1 + 0.2), "0.3");  // a double keeps 15 digits
    EXPECT_EQ(NumberFormat::ToText(1.0 / 3.0), "0.333333333333333");
    // The same value as a float gives 1E+07 in the table above.
    EXPECT_EQ(NumberFormat::ToText(double(1e7)), "10000000");
    EXPECT_EQ(NumberFormat::ToText(NAN), "NaN");
    EXPECT_EQ(NumberFormat::ToText(INFINITY), "Infinity");
    EXPECT_EQ(NumberFormat::Format(-INFINITY, "0.00"), "-Infinity");
    EXPECT_EQ(NumberFormat::ToText(1e-45f), "1.401298E-45");  // the smallest float still formats
    EXPECT_EQ(NumberFormat::ToText(5e-324), "4.94065645841247E-324");
}

TEST(NumberFormat, Integers) {
    EXPECT_EQ(NumberFormat::ToText(-3), "-3");
    EXPECT_EQ(NumberFormat::ToText(0), "0");
    EXPECT_EQ(NumberFormat::Format(7, "000"), "007");
    EXPECT_EQ(NumberFormat::Format(-7, "00"), "-07");
    EXPECT_EQ(NumberFormat::Format(1234567, "N0"), "1,234,567");
    EXPECT_EQ(NumberFormat::Format(42, "0.00"), "42.00");
    // LLONG_MIN has no positive counterpart in its type, so negating it before formatting would
    // overflow.
    EXPECT_EQ(NumberFormat::Format(LLONG_MIN, "N0"), "-9,223,372,036,854,775,808");
    EXPECT_EQ(NumberFormat::ToText(LLONG_MIN), "-9223372036854775808");
}

TEST(NumberFormat, RaceClockFormatsEachPartOnItsOwn) {
    EXPECT_EQ(NumberFormat::ClockText(1, 15, 45), "01:15:45");
    EXPECT_EQ(NumberFormat::ClockText(0, 59, 99), "00:59:99");
    EXPECT_EQ(NumberFormat::ClockText(62, 5, 0), "62:05:00");
    // Parts are padded to two digits but never cut or carried over: 100 seconds stay 100 and do
    // not become a minute. A negative part keeps its own sign in front of the padding.
    EXPECT_EQ(NumberFormat::ClockText(123, 100, 7), "123:100:07");
    EXPECT_EQ(NumberFormat::ClockText(-1, 0, -50), "-01:00:-50");
    EXPECT_EQ(NumberFormat::ClockText(-2, -15, -45), "-02:-15:-45");
}

TEST(NumberFormat, UnknownFormatIsLoggedOnceAndFallsBack) {
    // The capture has to exist before the first Format call, because the second call with the same
    // format logs nothing.
    test::LogCapture log;
    EXPECT_EQ(NumberFormat::Format(2.5f, "#,##x"), "2.5");
    EXPECT_EQ(NumberFormat::Format(2.5f, "#,##x"), "2.5");
    EXPECT_EQ(log.Count("Unknown number format \"#,##x\"; using the general format"), 1u);
}

}  // namespace
