// Date serials of the 1900 date system, including the day that never was.
#include "DateSerial.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int year, month, day, serial;
};

TEST(DateSerial, DatesAndTheirSerialsBothWays)
{
    const Case cases[] = {
        {1900, 1, 1, 1},      {1900, 2, 28, 59},     {1900, 2, 29, 60},       {1900, 3, 1, 61},
        {2000, 2, 29, 36585}, {2026, 12, 18, 46374}, {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(fx::dateSerial(c.year, c.month, c.day), c.serial);
        EXPECT_EQ(fx::dateOfSerial(c.serial), (fx::CivilDate{c.year, c.month, c.day}));
    }
    EXPECT_EQ(fx::dateOfSerial(0), (fx::CivilDate{1900, 1, 0}));
}

TEST(DateSerial, DatesThatDoNotExistOrLieOutsideHaveNone)
{
    const Case cases[] = {{2026, 2, 30, 0},  {2026, 13, 1, 0}, {2026, 0, 1, 0},  {2026, 4, 31, 0},
                          {1899, 12, 31, 0}, {10000, 1, 1, 0}, {2100, 2, 29, 0}, {1900, 2, 30, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(fx::dateSerial(c.year, c.month, c.day), -1) << c.year << "-" << c.month;
}

} // namespace
