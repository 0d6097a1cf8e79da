// The one grammar of numbers, dates, times and booleans written as text: what text typed into a
// cell and the text that VALUE and arithmetic read have in common, and where they differ.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace fx {

// Full-width forms (U+FF01 to U+FF5E) as their ASCII forms and the ideographic space as a blank:
// what a Japanese input method writes for the characters it shows.
QString asciiForms(QStringView text);
// The same; a text without such forms is given back as it is, without a copy.
QString asciiForms(const QString& text);

// Where reading typed text and reading text in a formula differ.
struct TextRules {
    // The year of a date written without one; asked only when such a date is read.
    std::function<int()> currentYear;
    // TRUE and FALSE, in any case, read as booleans. Typing into a cell does; VALUE does not (it
    // reads numbers, dates and times only).
    bool booleans = false;
};

// What a text reads as, and how it was written (the spelling decides the number format that
// typing gives a cell).
struct TextReading {
    enum class Kind { Number, Date, Time, DateTime, Boolean };
    enum class DateSpelling {
        YearMonthDay,         // y/m/d or y-m-d
        JapaneseYearMonthDay, // y年m月d日
        MonthDay,             // m/d, m-d or m月d日, in the current year
    };
    Kind kind = Kind::Number;
    // Number: the number (a percentage already divided by 100); Date: the date serial;
    // Time: the fraction of a day (past 1 for hours beyond 23); DateTime: the serial plus the
    // time's fraction; Boolean: 1 or 0.
    double value = 0.0;
    bool grouped = false;  // Number: digits grouped by commas
    bool fraction = false; // Number: digits after the decimal point
    bool exponent = false; // Number: with an exponent
    bool percent = false;  // Number: ends in a percent sign
    DateSpelling dateSpelling = DateSpelling::YearMonthDay; // Date, DateTime
    bool seconds = false;                                   // Time: h:mm:ss
    bool beyondADay = false;                                // Time: hours past 23 (a duration)
    bool operator==(const TextReading&) const = default;
};

// Reads text by the grammar below, or nullopt when it is none of these. Full-width forms (U+FF01
// to U+FF5E: digits, signs, "．", "，", "％", "／", "：", letters) read as their ASCII forms and
// the ideographic space as a blank, so that input from a Japanese input method reads as the same
// input in ASCII; blanks at either end are dropped (blanks only: a tab or a line break is not
// one). Then:
//  - a number: optional sign, digits (grouped by commas in threes, or not at all), an optional
//    decimal point with digits, then either an exponent or a percent sign; a number beyond the
//    range of a double is none;
//  - a date: y/m/d, y-m-d, y年m月d日, or m/d, m-d, m月d日 in the current year; a year of one or
//    two digits is 2000 to 2029 for 0 to 29 and 1930 to 1999 for 30 to 99; dates from
//    1900-01-01 (serial 1; 1900-02-29 is serial 60) to 9999-12-31;
//  - a time h:mm or h:mm:ss (minutes and seconds below 60; hours up to 9999), alone or after
//    a date and blanks (then below 24);
//  - with rules.booleans, TRUE or FALSE in any case.
std::optional<TextReading> readTypedText(QStringView text, const TextRules& rules);

} // namespace fx
