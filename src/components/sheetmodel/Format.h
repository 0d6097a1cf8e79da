// Plain value types of the spreadsheet engine: cell formats, cell values, addresses and the
// page setup, as every writer and renderer reads them through SheetContent.
//
// A format property holds one of its enum class's values: HorizontalAlignment, VerticalAlignment,
// Orientation, LineStyle, BorderWeight, ColorIndex, Underline, Pattern. The enumerators carry the
// spreadsheet object model's numbers (-4108 centred, -4142 none, -4105 automatic ...), so the
// drawing code's values read as the object model writes them. Each property has one table of the
// values it takes, with the number the .xls format stores for each (.xlsx numbers horizontal
// alignments, line styles and fill patterns the same way): the engine checks what it is given
// against it, and the writers convert through the same entry (fileCode, fileLineStyle,
// cellOrientation). Colour indexes are the palette's 1 to 56 (ColorIndex{n}), Automatic or None.
// What a cell keeps:
//   font       name, size (points), bold ... shadow, underline, colorIndex (palette or Automatic)
//   left, top, bottom, right, diagonalDown, diagonalUp
//              lineStyle, weight, colorIndex (palette or Automatic); lineStyle None: no line
//   interior   colorIndex (palette or None), pattern (None when colorIndex is None)
//   alignment  horizontal, vertical, wrapText, orientation (Orientation{d}, d from -90 to 90,
//              or Orientation::Vertical), indent (0 to 15), shrinkToFit
//   numberFormat  the format code ("General", "yyyy/m/d", "0%")
#pragma once

#include "SheetBasics.h"

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wb {

// Page setup numbers of the object model (PageSetup.printComments, PageSetup.firstPageNumber).
inline constexpr int xlAutomatic = -4105;
inline constexpr int xlNone = -4142;

// ---- The values of the format properties ----

enum class HorizontalAlignment : int {
    General = 1, // text to the left, numbers to the right
    Left = -4131,
    Center = -4108,
    Right = -4152,
    Fill = 5,
    Justify = -4130,
    CenterAcrossSelection = 7,
    Distributed = -4117,
};

enum class VerticalAlignment : int {
    Top = -4160,
    Center = -4108,
    Bottom = -4107,
    Justify = -4130,
    Distributed = -4117,
};

// Text orientation: Orientation{d} for d whole degrees from -90 (reading downward) to 90 (reading
// upward), or one of the named values. A cell keeps the named values as their angles, except
// Vertical (letters stacked one below the other), which has none: see cellOrientation.
enum class Orientation : int {
    Horizontal = -4128, // 0 degrees
    Upward = -4171,     // 90 degrees
    Downward = -4170,   // -90 degrees
    Vertical = -4166,   // letters stacked
};

enum class LineStyle : int {
    None = -4142,
    Continuous = 1,
    Dash = -4115,
    DashDot = 4,
    DashDotDot = 5,
    Dot = -4118,
    Double = -4119,
    SlantDashDot = 13,
};

enum class BorderWeight : int {
    Hairline = 1,
    Thin = 2,
    Medium = -4138,
    Thick = 4,
};

// A colour of the workbook's 56-colour palette (ColorIndex{n}, n from 1 to 56; the first eight
// are named), the automatic colour or none.
enum class ColorIndex : int {
    Automatic = -4105,
    None = -4142,
    Black = 1,
    White = 2,
    Red = 3,
    BrightGreen = 4,
    Blue = 5,
    Yellow = 6,
    Pink = 7,
    Turquoise = 8,
};

constexpr bool isPaletteColor(ColorIndex c)
{
    return static_cast<int>(c) >= 1 && static_cast<int>(c) <= 56;
}

enum class Underline : int {
    None = -4142,
    Single = 2,
    Double = -4119,
    SingleAccounting = 4,
    DoubleAccounting = 5,
};

// Fill patterns of a cell's interior.
enum class Pattern : int {
    None = -4142,
    Solid = 1,
    Gray50 = -4125,
    Gray75 = -4126,
    Gray25 = -4124,
    Horizontal = -4128,
    Vertical = -4166,
    Down = -4121,
    Up = -4162,
    Checker = 9,
    SemiGray75 = 10,
    LightHorizontal = 11,
    LightVertical = 12,
    LightDown = 13,
    LightUp = 14,
    Grid = 15,
    CrissCross = 16,
    Gray16 = 17,
    Gray8 = 18,
};

// One value of a property and the number the .xls format stores for it.
template <typename E> struct PropertyValue {
    E value;
    std::uint8_t fileCode;
};

// The tables. The first entry of each is the value of a new cell.
inline constexpr PropertyValue<HorizontalAlignment> HorizontalAlignments[] = {
    {HorizontalAlignment::General, 0},
    {HorizontalAlignment::Left, 1},
    {HorizontalAlignment::Center, 2},
    {HorizontalAlignment::Right, 3},
    {HorizontalAlignment::Fill, 4},
    {HorizontalAlignment::Justify, 5},
    {HorizontalAlignment::CenterAcrossSelection, 6},
    {HorizontalAlignment::Distributed, 7},
};

inline constexpr PropertyValue<VerticalAlignment> VerticalAlignments[] = {
    {VerticalAlignment::Bottom, 2},      {VerticalAlignment::Top, 0},
    {VerticalAlignment::Center, 1},      {VerticalAlignment::Justify, 3},
    {VerticalAlignment::Distributed, 4},
};

inline constexpr PropertyValue<Underline> Underlines[] = {
    {Underline::None, 0x00},
    {Underline::Single, 0x01},
    {Underline::Double, 0x02},
    {Underline::SingleAccounting, 0x21},
    {Underline::DoubleAccounting, 0x22},
};

inline constexpr PropertyValue<Pattern> Patterns[] = {
    {Pattern::None, 0},           {Pattern::Solid, 1},       {Pattern::Gray50, 2},
    {Pattern::Gray75, 3},         {Pattern::Gray25, 4},      {Pattern::Horizontal, 5},
    {Pattern::Vertical, 6},       {Pattern::Down, 7},        {Pattern::Up, 8},
    {Pattern::Checker, 9},        {Pattern::SemiGray75, 10}, {Pattern::LightHorizontal, 11},
    {Pattern::LightVertical, 12}, {Pattern::LightDown, 13},  {Pattern::LightUp, 14},
    {Pattern::Grid, 15},          {Pattern::CrissCross, 16}, {Pattern::Gray16, 17},
    {Pattern::Gray8, 18},
};

// A weight and its column in LineStyleValue::fileCodes.
struct BorderWeightValue {
    BorderWeight value;
    int column;
};
inline constexpr BorderWeightValue BorderWeights[] = {
    {BorderWeight::Thin, 1},
    {BorderWeight::Hairline, 0},
    {BorderWeight::Medium, 2},
    {BorderWeight::Thick, 3},
};

// A line style and the .xls line style it draws at each weight (hairline, thin, medium, thick).
struct LineStyleValue {
    LineStyle value;
    std::uint8_t fileCodes[4];
};
inline constexpr LineStyleValue LineStyles[] = {
    {LineStyle::None, {0, 0, 0, 0}},           {LineStyle::Continuous, {7, 1, 2, 5}},
    {LineStyle::Dash, {3, 3, 8, 8}},           {LineStyle::DashDot, {9, 9, 10, 10}},
    {LineStyle::DashDotDot, {11, 11, 12, 12}}, {LineStyle::Dot, {4, 4, 4, 4}},
    {LineStyle::Double, {6, 6, 6, 6}},         {LineStyle::SlantDashDot, {13, 13, 13, 13}},
};

// The table of a property, found by the type of its value.
constexpr std::span<const PropertyValue<HorizontalAlignment>> propertyValues(HorizontalAlignment)
{
    return HorizontalAlignments;
}
constexpr std::span<const PropertyValue<VerticalAlignment>> propertyValues(VerticalAlignment)
{
    return VerticalAlignments;
}
constexpr std::span<const PropertyValue<Underline>> propertyValues(Underline)
{
    return Underlines;
}
constexpr std::span<const PropertyValue<Pattern>> propertyValues(Pattern)
{
    return Patterns;
}
constexpr std::span<const BorderWeightValue> propertyValues(BorderWeight)
{
    return BorderWeights;
}
constexpr std::span<const LineStyleValue> propertyValues(LineStyle)
{
    return LineStyles;
}

// The table entry of a value; the first entry (a new cell's value) for a number the table does
// not hold.
template <typename E> constexpr const auto& propertyEntry(E value)
{
    const auto table = propertyValues(value);
    for (const auto& entry : table) {
        if (entry.value == value)
            return entry;
    }
    return table.front();
}

// True when the property takes the value: the engine refuses every other number.
template <typename E> constexpr bool isKnownValue(E value)
{
    return propertyEntry(value).value == value;
}

// The number the .xls format stores for a value of a table of PropertyValue entries.
template <typename E> constexpr int fileCode(E value)
{
    return propertyEntry(value).fileCode;
}

// The .xls line style of a border drawn in a style at a weight; 0 for no line.
constexpr int fileLineStyle(LineStyle style, BorderWeight weight)
{
    return propertyEntry(style).fileCodes[propertyEntry(weight).column];
}

// What a cell keeps for an orientation the object model takes: the angle of a named value, or
// Vertical; nullopt for a number the object model refuses.
constexpr std::optional<Orientation> cellOrientation(Orientation orientation)
{
    struct Named {
        Orientation value, kept;
    };
    constexpr Named named[] = {
        {Orientation::Horizontal, Orientation{0}},
        {Orientation::Upward, Orientation{90}},
        {Orientation::Downward, Orientation{-90}},
        {Orientation::Vertical, Orientation::Vertical},
    };
    for (const Named& n : named) {
        if (n.value == orientation)
            return n.kept;
    }
    const int degrees = static_cast<int>(orientation);
    if (degrees >= -90 && degrees <= 90)
        return orientation;
    return std::nullopt;
}

// The sheet's limits and the error values of cells, shared with the formulas.
using fx::ErrorCode;
using fx::MaxCellText;
using fx::MaxColumns;
using fx::MaxRows;
inline constexpr int MaxPageBreaks = 1026; // manual page breaks of one direction

struct CellRef {
    int row = 1;    // from 1
    int column = 1; // from 1
    auto operator<=>(const CellRef&) const = default;
};

// A rectangle of cells given by its corners; top <= bottom, left <= right.
struct CellRect {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool contains(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool operator==(const CellRect&) const = default;
};

struct Font {
    QString name = QStringLiteral("ＭＳ Ｐゴシック");
    double size = 11.0; // points
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool superscript = false;
    bool subscript = false;
    bool outline = false;
    bool shadow = false;
    Underline underline = Underline::None;
    ColorIndex colorIndex = ColorIndex::Automatic;
    bool operator==(const Font&) const = default;
};

struct Border {
    LineStyle lineStyle = LineStyle::None;
    BorderWeight weight = BorderWeight::Thin;
    ColorIndex colorIndex = ColorIndex::Automatic;
    bool visible() const { return lineStyle != LineStyle::None; }
    bool operator==(const Border&) const = default;
};

struct Interior {
    ColorIndex colorIndex = ColorIndex::None; // a palette colour, or None for no fill
    Pattern pattern = Pattern::None;
    bool operator==(const Interior&) const = default;
};

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrapText = false;
    Orientation orientation = Orientation{0}; // degrees, 90 reads upward; or Vertical
    int indent = 0;
    bool shrinkToFit = false;
    bool operator==(const Alignment&) const = default;
};

// Everything a cell shows besides its value. A cell's four edges are as the cell shows them:
// the right edge of (r, c) and the left edge of (r, c + 1) are the same line and always agree.
struct CellFormat {
    Font font;
    Border left, top, bottom, right;
    Border diagonalDown, diagonalUp;
    Interior interior;
    Alignment alignment;
    // The number format code as the spreadsheet stores it: "General", "yyyy/m/d", "0%", ...
    QString numberFormat = QStringLiteral("General");
    bool operator==(const CellFormat&) const = default;
};

// The one-byte members come first, so that a value takes 64 bytes: a sheet holds tens of
// thousands of them.
struct CellValue {
    enum class Kind : std::uint8_t { Empty, Number, Text, Boolean, Error, Formula };
    Kind kind = Kind::Empty;
    Kind result = Kind::Number; // Formula only: the kind of its cached result (Number, Text,
                                // Boolean or Error)
    ErrorCode error = ErrorCode::Value; // Error, or the Error result of a Formula
    double number = 0.0; // Number, Boolean (0/1), or the Number or Boolean result of a Formula
    QString text;        // Text, or the Text result of a Formula
    QString formula; // Formula only: the formula as typed, in R1C1 notation with its leading "="
    bool isEmpty() const { return kind == Kind::Empty; }
    bool operator==(const CellValue&) const = default;
};
static_assert(sizeof(CellValue) <= 64);

// Every page setup member the drawing code sets, with the values of a new sheet.
// Margins are in points.
struct PageSetup {
    QString printTitleRows, printTitleColumns, printArea;
    QString leftHeader, centerHeader, rightHeader;
    QString leftFooter, centerFooter, rightFooter;
    double leftMargin = 54.0, rightMargin = 54.0, topMargin = 72.0, bottomMargin = 72.0;
    double headerMargin = 36.0, footerMargin = 36.0;
    bool printHeadings = false;
    bool printGridlines = false;
    int printComments = xlNone; // xlNone: comments are not printed
    int printQuality = 600;     // dots per inch
    bool centerHorizontally = false;
    bool centerVertically = false;
    int orientation = 1; // 1 portrait, 2 landscape
    bool draft = false;
    int paperSize = 9;                 // 9 is A4
    int firstPageNumber = xlAutomatic; // xlAutomatic or a page number
    int order = 1;                     // 1 down, then over; 2 over, then down
    bool blackAndWhite = false;
    int zoom = 100; // per cent
    // Manual page breaks: sorted row numbers r from 1; a new page starts after row r (so 40, 80,
    // ...). At most MaxPageBreaks, each below MaxRows.
    std::vector<int> horizontalPageBreaks;
    bool operator==(const PageSetup&) const = default;
};

} // namespace wb
