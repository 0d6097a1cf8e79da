// Serial day numbers of the 1900 date system.
#include "DateSerial.h"

#include <QDate>

namespace fx {

namespace {
// Day 61 is 1900-03-01; from then on a serial counts days from 1899-12-30.
const qint64 kEpochJulian = QDate(1899, 12, 30).toJulianDay();
} // namespace

int dateSerial(int year, int month, int day)
{
    if (year == 1900 && month == 2 && day == 29)
        return 60;
    if (year < 1900 || year > 9999)
        return -1;
    const QDate date(year, month, day);
    if (!date.isValid())
        return -1;
    const qint64 days = date.toJulianDay() - kEpochJulian;
    // Before 1900-03-01 the count is one less: the extra day has not been passed yet.
    return static_cast<int>(days < 61 ? days - 1 : days);
}

CivilDate dateOfSerial(int serial)
{
    if (serial <= 0)
        return {1900, 1, 0};
    if (serial == 60)
        return {1900, 2, 29};
    if (serial > MaxDateSerial)
        serial = MaxDateSerial;
    const QDate date = QDate::fromJulianDay(kEpochJulian + (serial < 60 ? serial + 1 : serial));
    return {date.year(), date.month(), date.day()};
}

} // namespace fx
