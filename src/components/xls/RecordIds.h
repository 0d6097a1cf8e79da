// The numbers of the BIFF8 records this writer produces.
#pragma once

#include <cstdint>

namespace xls::rec {

// Workbook globals
inline constexpr std::uint16_t Bof = 0x0809;
inline constexpr std::uint16_t Eof = 0x000A;
inline constexpr std::uint16_t Codepage = 0x0042;
inline constexpr std::uint16_t Window1 = 0x003D;
inline constexpr std::uint16_t DateMode = 0x0022;
inline constexpr std::uint16_t Font = 0x0031;
inline constexpr std::uint16_t Format = 0x041E;
inline constexpr std::uint16_t Xf = 0x00E0;
inline constexpr std::uint16_t Style = 0x0293;
inline constexpr std::uint16_t BoundSheet = 0x0085;
inline constexpr std::uint16_t RecalcId = 0x01C1;
inline constexpr std::uint16_t Sst = 0x00FC;
inline constexpr std::uint16_t ExtSst = 0x00FF;
inline constexpr std::uint16_t Continue = 0x003C;
inline constexpr std::uint16_t SupBook = 0x01AE;
inline constexpr std::uint16_t ExternSheet = 0x0017;
inline constexpr std::uint16_t Name = 0x0018;

// Worksheet: calculation settings and page setup
inline constexpr std::uint16_t CalcMode = 0x000D;
inline constexpr std::uint16_t CalcCount = 0x000C;
inline constexpr std::uint16_t RefMode = 0x000F;
inline constexpr std::uint16_t Iteration = 0x0011;
inline constexpr std::uint16_t Delta = 0x0010;
inline constexpr std::uint16_t SaveRecalc = 0x005F;
inline constexpr std::uint16_t PrintHeaders = 0x002A;
inline constexpr std::uint16_t PrintGridlines = 0x002B;
inline constexpr std::uint16_t GridSet = 0x0082;
inline constexpr std::uint16_t Guts = 0x0080;
inline constexpr std::uint16_t DefaultRowHeight = 0x0225;
inline constexpr std::uint16_t WsBool = 0x0081;
inline constexpr std::uint16_t HorizontalPageBreaks = 0x001B;
inline constexpr std::uint16_t Header = 0x0014;
inline constexpr std::uint16_t Footer = 0x0015;
inline constexpr std::uint16_t HCenter = 0x0083;
inline constexpr std::uint16_t VCenter = 0x0084;
inline constexpr std::uint16_t LeftMargin = 0x0026;
inline constexpr std::uint16_t RightMargin = 0x0027;
inline constexpr std::uint16_t TopMargin = 0x0028;
inline constexpr std::uint16_t BottomMargin = 0x0029;
inline constexpr std::uint16_t Setup = 0x00A1;

// Worksheet: columns, rows and cells
inline constexpr std::uint16_t DefColWidth = 0x0055;
inline constexpr std::uint16_t ColInfo = 0x007D;
inline constexpr std::uint16_t Dimensions = 0x0200;
inline constexpr std::uint16_t Row = 0x0208;
inline constexpr std::uint16_t LabelSst = 0x00FD;
inline constexpr std::uint16_t Number = 0x0203;
inline constexpr std::uint16_t Rk = 0x027E;
inline constexpr std::uint16_t BoolErr = 0x0205;
inline constexpr std::uint16_t Blank = 0x0201;
inline constexpr std::uint16_t MulBlank = 0x00BE;
inline constexpr std::uint16_t Formula = 0x0006;
inline constexpr std::uint16_t String = 0x0207;

// Worksheet: view and merged areas
inline constexpr std::uint16_t Window2 = 0x023E;
inline constexpr std::uint16_t Selection = 0x001D;
inline constexpr std::uint16_t MergedCells = 0x00E5;

} // namespace xls::rec
