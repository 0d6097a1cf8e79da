// The data settings as the decoder reads them: the code page of the data file, the record
// delimiter, and how binary, floating-point and zoned numbers are written. A setting left unset
// takes what the code page's machines write. The layout's own settings (repr::DataSettings, the
// texts of its file) become these through decoderSettings().
#pragma once

#include "CodePage.h"
#include "DataSettings.h"

#include <optional>

namespace rec {

enum class ByteOrder : quint8 { Big, Little };
enum class FloatFormat : quint8 { Ieee, IbmHex };
// Zoned decimal signs: the zone nibble C (+), D (-) or F (unsigned) of IBM's machines, written
// as {, A-I, }, J-R by a PC program that follows it; or GnuCOBOL's own, where a negative last
// digit is 0x70 to 0x79.
enum class ZonedSigns : quint8 { Ebcdic, Ascii };
enum class RecordDelimiter : quint8 { None, Lf, CrLf };

struct DataSettings {
    cp::CodePage codePage = cp::DefaultCodePage;
    RecordDelimiter delimiter = RecordDelimiter::None;
    std::optional<ByteOrder> comp5Order;
    std::optional<FloatFormat> floatFormat;
    std::optional<ZonedSigns> zonedSigns;

    bool ebcdic() const { return cp::codePageInfo(codePage).ebcdic; }
    // COMP-5, and IEEE COMP-1 and COMP-2: big-endian on EBCDIC machines, little elsewhere.
    ByteOrder byteOrder() const
    {
        return comp5Order.value_or(ebcdic() ? ByteOrder::Big : ByteOrder::Little);
    }
    FloatFormat floats() const
    {
        return floatFormat.value_or(ebcdic() ? FloatFormat::IbmHex : FloatFormat::Ieee);
    }
    ZonedSigns zoned() const
    {
        return zonedSigns.value_or(ebcdic() ? ZonedSigns::Ebcdic : ZonedSigns::Ascii);
    }
};

// The record delimiter's name in the layout file ("", "LF", "CRLF") and back.
QString delimiterName(RecordDelimiter delimiter);
std::optional<RecordDelimiter> delimiterNamed(QStringView name);

// The layout's data settings for the decoder: each setting the layout leaves unset stays unset,
// so that it takes the code page's default here too.
DataSettings decoderSettings(const repr::DataSettings& layout);

} // namespace rec
