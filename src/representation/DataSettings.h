// The data settings of a layout (データ形式): the code page of its data files, how records are
// separated, and how the machine that wrote them stores binary numbers, floating point and signs.
#pragma once

#include "CodePage.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace repr {

enum class RecordSeparator : quint8 { None, Lf, CrLf }; // None: records of fixed length
enum class ByteOrder : quint8 { Big, Little };          // of COMP-5
enum class FloatFormat : quint8 { Ieee, IbmHex };       // of COMP-1 and COMP-2
// Zoned decimal signs: the zone nibble C (+), D (-) or F (unsigned) of IBM's machines, written as
// {, A-I, }, J-R by a PC program that follows it; or GnuCOBOL's own, where a negative last digit
// is 0x70 to 0x79.
enum class ZonedSigns : quint8 { Ebcdic, Ascii };

// Each setting left unset takes its default: Shift_JIS, no separator, and for the other three
// what the code page's machines write (EBCDIC: big-endian, IBM hexadecimal, EBCDIC signs;
// otherwise little-endian, IEEE, the ASCII convention). A setting chosen is kept as chosen, also
// when the code page changes.
struct DataSettings {
    std::optional<cp::CodePage> codePage;
    std::optional<RecordSeparator> separator;
    std::optional<ByteOrder> byteOrder;
    std::optional<FloatFormat> floatFormat;
    std::optional<ZonedSigns> zonedSigns;

    cp::CodePage effectiveCodePage() const { return codePage.value_or(cp::DefaultCodePage); }
    bool ebcdic() const { return cp::codePageInfo(effectiveCodePage()).ebcdic; }
    RecordSeparator effectiveSeparator() const { return separator.value_or(RecordSeparator::None); }
    ByteOrder effectiveByteOrder() const;
    FloatFormat effectiveFloatFormat() const;
    ZonedSigns effectiveZonedSigns() const;

    // The text form, one text a setting in the order of captions(), empty for one unset:
    //   "IBM-930"  "LF" / "CRLF" / "none"  "big" / "little"  "IEEE" / "IBM"  "EBCDIC" / "ASCII"
    static constexpr int TextCount = 5;
    std::array<QString, TextCount> texts() const;
    // Reads the texts, case-insensitive; a text not known leaves its setting unset and is named
    // in `unknown` (its position from 1), so that a caller can keep it as it was.
    static DataSettings fromTexts(const std::array<QString, TextCount>& texts,
                                  QList<int>* unknown = nullptr);
    // 文字コード, レコード区切り, COMP-5 のバイト順, COMP-1/COMP-2 の浮動小数点, ゾーン10進の符号
    static QStringList captions();
    // A text fromTexts() did not know, as a message names it:
    // 「データ形式の文字コード「IBM-9999」」.
    static QString unknownText(const std::array<QString, TextCount>& texts, int item);

    bool operator==(const DataSettings&) const = default;
};

// The texts of each choice as the dialog and the layout file write them.
QString separatorText(RecordSeparator separator);
QString byteOrderText(ByteOrder order);
QString floatFormatText(FloatFormat format);
QString zonedSignsText(ZonedSigns signs);

} // namespace repr
