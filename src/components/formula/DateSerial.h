// Dates as the spreadsheet counts them: serial day numbers of the 1900 date system, in which
// day 1 is 1900-01-01 and day 60 is the 29th of February 1900, a day that never was but that the
// system keeps for compatibility, so every later date is one more than a plain day count.
#pragma once

namespace fx {

inline constexpr int MaxDateSerial = 2958465; // 9999-12-31

struct CivilDate {
    int year = 1900;
    int month = 1;
    int day = 0; // serial 0 is the day before 1900-01-01, shown as 1900-01-00
    bool operator==(const CivilDate&) const = default;
};

// The serial of a date from 1900-01-01 to 9999-12-31 (1900-02-29 included, as serial 60);
// -1 for any date that does not exist or lies outside that span.
int dateSerial(int year, int month, int day);

// The date of a serial from 0 to MaxDateSerial; the serial is clamped to that span.
CivilDate dateOfSerial(int serial);

} // namespace fx
