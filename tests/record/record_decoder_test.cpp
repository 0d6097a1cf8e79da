// The record decoder on hand-made bytes: a table of one field a case, for every kind, both
// zoned sign conventions, both byte orders and both floating-point formats, and every fault
// with its reason and byte; then records with several fields, short records and reuse.
#include "DerivedRepresentation.h"
#include "GridModel.h"
#include "LayoutRecord.h"
#include "RecordDecoder.h"
#include "RecordSplitter.h"

#include <gtest/gtest.h>

namespace {

using cp::CodePage;
using repr::ByteOrder;
using repr::FloatFormat;
using repr::ZonedSigns;

// One row of the table. `value` and `reason` together say what is expected: an empty value with a
// reason is a fault, a value with a reason is a warning, and both empty is a valid empty value, as
// in `integer_blank`. Rows are filled by position, so a member added anywhere but at the end
// shifts the meaning of the rows that reach past it.
struct Case {
    const char* name;
    const char* form; // 形式; empty: derived from `type` and the bytes' size
    QByteArray bytes;
    const char* value;  // UTF-8; empty when the field has a fault
    const char* reason; // the fault's or warning's reason; empty for none
    // The defaults from here on let a row stop as soon as it has said what it needs. An empty
    // optional leaves that setting to the code page's default, so a row that names just an EBCDIC
    // page also tests the defaults of that page.
    CodePage page = CodePage::ShiftJis;
    std::optional<ZonedSigns> zoned = std::nullopt;
    std::optional<ByteOrder> order = std::nullopt;
    std::optional<FloatFormat> floats = std::nullopt;
    const char* type = "Text";
    // Reasons count bytes from the start of the record, not of the field, and a prefix proves it:
    // in `text_undecodable` the bad 0x81 is the field's second byte, and after 5 bytes of prefix
    // it is reported as byte 7.
    int prefix = 0; // bytes of another field before this one
};

// `fromHex` skips characters that are not hex digits, so a typing slip shortens the bytes without
// an error. In the table the size check against the form catches that.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// A single-byte EBCDIC page. Rows that give this and no further settings expect IBM zones,
// big-endian COMP-5 and hexadecimal floating point.
const CodePage E = CodePage::Ibm037;
// A mixed EBCDIC page, where double-byte characters in a Text field stand between shift-out 0x0E
// and shift-in 0x0F. In the national rows the pairs come without the shift bytes.
const CodePage J = CodePage::Ibm930;
// Set on a Shift_JIS row, this makes the sign-carrying digit an EBCDIC overpunch as seen in ASCII:
// `N` is a negative 5, so `001234N` in S9(5)V99 is -123.45. `{` is a positive 0 and `}` a negative
// 0.
const std::optional<ZonedSigns> kEbcdicSigns = ZonedSigns::Ebcdic;
// Bytes 02 01 in COMP-5 are 2 * 256 + 1 = 513 in this order, and 1 * 256 + 2 = 258 in the
// little-endian default of an ASCII page. Plain COMP rows do not need it, being big-endian in
// either case.
const std::optional<ByteOrder> kBig = ByteOrder::Big;
// Base 16 with an exponent biased by 64. In 41180000 the exponent is 0x41 - 0x40 = 1 and the
// fraction 0x.18 = 0.09375, so the value is 0.09375 * 16 = 1.5.
const std::optional<FloatFormat> kIbm = FloatFormat::IbmHex;
// Needed to get IEEE numbers in an EBCDIC page. The byte order still follows the page, which is
// why that row writes -0.25 as bfd0000000000000, the high byte first.
const std::optional<FloatFormat> kIeee = FloatFormat::Ieee;

// Two values worth tracing: in `001234u` the `u` is 0x75, a negative 5, so the digits 0012345 with
// two decimals give -123.45. S9(4) COMP-3 has four digits and a sign, five nibbles in three bytes,
// so a spare nibble leads; a 9 there yields 91234 with a warning that the PICTURE's digits are
// exceeded, not a fault. Binary values beyond their PICTURE are treated the same way. Row names
// become test names and must stay unique.
const Case kCases[] = {
    // Zoned decimal, GnuCOBOL's ASCII signs (the default of an ASCII page).
    {"zoned_negative_trailing", "S9(5)V99", "001234u", "-123.45", ""},
    {"zoned_unsigned", "9(3)", "007", "7", ""},
    {"zoned_zero", "S9(3)V9", "000p", "0", ""},
    {"zoned_leading", "S9(3) SIGN LEADING", "p12", "-12", ""},
    {"zoned_trailing_separate", "S9(3) SIGN TRAILING SEPARATE", "007-", "-7", ""},
    {"zoned_leading_separate", "S9(3) SIGN LEADING SEPARATE", "+123", "123", ""},
    {"zoned_p_right", "99PPP", "12", "12000", ""},
    {"zoned_p_left", "PPP99", "12", "0.00012", ""},
    {"zoned_fraction_only", "SV9(3)", "12u", "-0.125", ""},
    {"zoned_31_digits", "S9(31)", "1234567890123456789012345678901",
     "1234567890123456789012345678901", ""},
    {"zoned_not_a_digit", "9(3)", "1A3", "", "数字ではないバイト 0x41（バイト 2）"},
    {"zoned_blank", "9(3)", "   ", "", "数字ではないバイト 0x20（バイト 1）"},
    {"zoned_bad_overpunch", "S9(3)", "12A", "", "符号付きの数字ではないバイト 0x41（バイト 3）"},
    {"zoned_bad_separate_sign", "S9(3) SIGN LEADING SEPARATE", " 123", "",
     "符号ではないバイト 0x20（バイト 1）"},
    // IBM's zones in an EBCDIC page, and as a PC program writes them (-fsign=EBCDIC).
    {"zoned_ebcdic_negative", "S9(5)", hex("f0f0f1f2d3"), "-123", "", E},
    {"zoned_ebcdic_c_zone", "S9(3)", hex("f1f2c3"), "123", "", E},
    {"zoned_ebcdic_f_zone", "S9(3)", hex("f1f2f3"), "123", "", E},
    {"zoned_ebcdic_unsigned_c", "9(3)", hex("f1f2c3"), "", "数字ではないバイト 0xC3（バイト 3）",
     E},
    {"zoned_ebcdic_leading_separate", "S9(3) SIGN LEADING SEPARATE", hex("60f1f2f3"), "-123", "",
     E},
    {"zoned_pc_ebcdic_signs", "S9(5)V99", "001234N", "-123.45", "", CodePage::ShiftJis,
     kEbcdicSigns},
    {"zoned_pc_ebcdic_positive_zero", "S9(3)", "12{", "120", "", CodePage::ShiftJis, kEbcdicSigns},
    {"zoned_pc_ebcdic_leading", "S9(3) SIGN LEADING", "}12", "-12", "", CodePage::ShiftJis,
     kEbcdicSigns},
    // Packed decimal.
    {"packed_negative", "S9(5) COMP-3", hex("12345d"), "-12345", ""},
    {"packed_decimals", "S9(7)V99 COMP-3", hex("001234567c"), "12345.67", ""},
    {"packed_unsigned", "9(3) COMP-3", hex("123f"), "123", ""},
    {"packed_signed_f", "S9(3) COMP-3", hex("123f"), "123", ""},
    {"packed_even_digits_over", "S9(4) COMP-3", hex("91234c"), "91234",
     "PICTURE の桁数 4 を超える値です"},
    {"packed_bad_digit", "S9(3) COMP-3", hex("1a3c"), "",
     "パック十進の数字ではない 0xA（バイト 1）"},
    {"packed_bad_sign", "S9(3) COMP-3", hex("123a"), "",
     "パック十進の符号ではない 0xA（バイト 2）"},
    {"packed_unsigned_negative", "9(3) COMP-3", hex("123d"), "",
     "符号なしの項目の符号 0xD（バイト 2）"},
    {"packed_unsigned_c", "9(3) COMP-3", hex("123c"), "", "符号なしの項目の符号 0xC（バイト 2）"},
    {"packed_31_digits", "S9(31) COMP-3", hex("12345678901234567890123456789012"), "",
     "パック十進の符号ではない 0x2（バイト 16）"},
    {"packed_31_digits_value", "S9(29)V99 COMP-3", hex("1234567890123456789012345678901d"),
     "-12345678901234567890123456789.01", ""},
    // Binary: COMP big-endian, COMP-5 in the settings' order.
    {"binary_negative", "S9(4) COMP", hex("fffe"), "-2", ""},
    {"binary_unsigned_over", "9(4) COMP", hex("fffe"), "65534", "PICTURE の桁数 4 を超える値です"},
    {"binary_decimals", "S9(4)V99 COMP", hex("00003039"), "123.45", ""},
    {"binary_minimum", "S9(18) COMP", hex("8000000000000000"), "-9223372036854775808",
     "PICTURE の桁数 18 を超える値です"},
    {"binary_unsigned_maximum", "9(18) COMP", hex("ffffffffffffffff"), "18446744073709551615",
     "PICTURE の桁数 18 を超える値です"},
    {"comp5_little", "S9(4) COMP-5", hex("0201"), "258", ""},
    {"comp5_big", "S9(4) COMP-5", hex("0201"), "513", "", CodePage::ShiftJis, std::nullopt, kBig},
    {"comp5_ebcdic_default_big", "S9(4) COMP-5", hex("0201"), "513", "", E},
    // Floating point.
    {"comp1_ieee", "COMP-1", hex("0000c03f"), "1.5", ""},
    {"comp2_ieee", "COMP-2", hex("000000000000d0bf"), "-0.25", ""},
    {"comp1_ieee_tenth", "COMP-1", hex("cdcccc3d"), "0.1", ""},
    {"comp2_ieee_big", "COMP-2", hex("bfd0000000000000"), "-0.25", "", CodePage::ShiftJis,
     std::nullopt, kBig},
    {"comp1_ibm", "COMP-1", hex("41180000"), "1.5", "", CodePage::ShiftJis, std::nullopt,
     std::nullopt, kIbm},
    {"comp2_ibm_ebcdic_default", "COMP-2", hex("c240000000000000"), "-64", "", E},
    {"comp1_ibm_hundred", "COMP-1", hex("42640000"), "100", "", E},
    {"comp2_ieee_in_ebcdic_page", "COMP-2", hex("bfd0000000000000"), "-0.25", "", E, std::nullopt,
     std::nullopt, kIeee},
    {"comp1_nan", "COMP-1", hex("0000c07f"), "", "数ではありません（NaN）"},
    // Edited numbers read back.
    {"edited_trailing_minus", "ZZZ,ZZ9.99-", "  1,234.50-", "-1234.50", ""},
    {"edited_positive", "ZZZ,ZZ9.99-", "      0.05 ", "0.05", ""},
    {"edited_floating_minus", "-(7)9", "    -123", "-123", ""},
    {"edited_floating_plus", "+++9.99", " +12.34", "12.34", ""},
    {"edited_credit", "9(5)CR", "00123CR", "-123", ""},
    {"edited_credit_blank", "9(5)CR", "00123  ", "123", ""},
    {"edited_date", "9999/99/99", "2026/01/31", "20260131", ""},
    {"edited_asterisks", "***9.99", "**12.50", "12.50", ""},
    {"edited_bad_character", "ZZ9", "1X3", "", "編集された数字として読めない文字「X」（バイト 2）"},
    // Text, its trailing blanks kept, in the layout's code page.
    {"text_blanks_kept", "X(4)", "AB  ", "AB  ", ""},
    {"text_sjis", "X(4)", hex("82a082a2"), "あい", ""},
    {"text_undecodable", "X(4)", "A\x81 B", "", "変換できないバイト 0x81（バイト 7）",
     CodePage::ShiftJis, std::nullopt, std::nullopt, std::nullopt, "Text", 5},
    {"text_control_warning", "X(2)", QByteArray("A\x01", 2), "A\x01",
     "制御文字 U+0001（バイト 2）"},
    {"text_ibm037", "X(3)", hex("c1c2c3"), "ABC", "", E},
    {"text_ibm930_mixed", "X(6)", hex("c10e45410fc2"), "A一B", "", J},
    {"text_ibm930_unclosed", "X(3)", hex("0e4541"), "",
     "シフトアウト 0x0E の後にシフトイン 0x0F がありません（バイト 11）", J, std::nullopt,
     std::nullopt, std::nullopt, "Text", 10},
    {"text_ibm930_odd", "X(4)", hex("0e45410f"), "一", "", J},
    {"text_ibm930_odd_run", "X(5)", hex("0e4541450f"), "",
     "シフトアウトとシフトインの間のバイト数が奇数です（バイト 4）", J},
    {"text_ibm930_undecodable", "X(4)", hex("0effff0f"), "",
     "変換できないバイト 0xFF 0xFF（バイト 2）", J},
    {"national_ibm930", "N(2)", hex("45414541"), "一一", "", J},
    {"national_ibm930_undecodable", "N(2)", hex("4541ffff"), "",
     "変換できないバイト 0xFF 0xFF（バイト 3）", J},
    {"national_sjis", "N(2)", hex("93fa967b"), "日本", ""},
    {"national_utf16", "N(2)", hex("65e5672c"), "日本", "", CodePage::Utf8},
    {"national_utf16_lone_surrogate", "N(1)", hex("d800"), "",
     "UTF-16 として読めないバイト（バイト 1）", CodePage::Utf8},
    // Derived from タイプ and サイズ.
    {"integer", "", "  -12", "-12", "", CodePage::ShiftJis, std::nullopt, std::nullopt,
     std::nullopt, "Integer"},
    {"integer_plus", "", "+0012", "0012", "", CodePage::ShiftJis, std::nullopt, std::nullopt,
     std::nullopt, "Long"},
    {"integer_blank", "", "     ", "", "", CodePage::ShiftJis, std::nullopt, std::nullopt,
     std::nullopt, "Long"},
    {"integer_bad", "", " 12a ", "", "整数ではありません: 12a", CodePage::ShiftJis, std::nullopt,
     std::nullopt, std::nullopt, "Integer"},
    {"decimal", "", " 1.50 ", "1.50", "", CodePage::ShiftJis, std::nullopt, std::nullopt,
     std::nullopt, "Double"},
    {"decimal_bad", "", "1.2.3 ", "", "数値ではありません: 1.2.3", CodePage::ShiftJis, std::nullopt,
     std::nullopt, std::nullopt, "Single"},
    {"date8", "", "20240229", "20240229", "", CodePage::ShiftJis, std::nullopt, std::nullopt,
     std::nullopt, "Date"},
    {"date8_bad", "", "20261345", "", "日付ではありません: 20261345", CodePage::ShiftJis,
     std::nullopt, std::nullopt, std::nullopt, "Date"},
    {"date8_no_leap_day", "", "20230229", "", "日付ではありません: 20230229", CodePage::ShiftJis,
     std::nullopt, std::nullopt, std::nullopt, "Date"},
    {"date6", "", "260131", "260131", "", CodePage::ShiftJis, std::nullopt, std::nullopt,
     std::nullopt, "Date"},
    {"date10_slash", "", "2026/01/31", "2026/01/31", "", CodePage::ShiftJis, std::nullopt,
     std::nullopt, std::nullopt, "Date"},
    {"date10_dash", "", "2026-01-31", "2026-01-31", "", CodePage::ShiftJis, std::nullopt,
     std::nullopt, std::nullopt, "Date"},
    {"date10_mixed_marks", "", "2026/01-31", "", "日付ではありません: 2026/01-31",
     CodePage::ShiftJis, std::nullopt, std::nullopt, std::nullopt, "Date"},
    {"date_ebcdic", "", hex("f2f0f2f6f0f1f3f1"), "20260131", "", E, std::nullopt, std::nullopt,
     std::nullopt, "Date"},
    {"boolean", "", "1", "1", "", CodePage::ShiftJis, std::nullopt, std::nullopt, std::nullopt,
     "Boolen"},
    {"boolean_bad", "", "2", "", "0 か 1 ではありません: 2", CodePage::ShiftJis, std::nullopt,
     std::nullopt, std::nullopt, "Boolen"},
};

// The three optionals are copied as they are, empty or not, so that the decoder and not the test
// resolves the defaults from the code page.
repr::DataSettings settingsOf(const Case& c)
{
    repr::DataSettings s;
    s.codePage = c.page;
    s.zonedSigns = c.zoned;
    s.byteOrder = c.order;
    s.floatFormat = c.floats;
    return s;
}

// Gets the field's representation in one of two ways: by parsing a COBOL form, or by deriving it
// from a type name and the byte count. In the second way the size picks the shape, so a Date of 6,
// 8 or 10 bytes needs no further hint.
repr::Representation representationOf(const Case& c)
{
    // Tests the first character, so `form` must be an empty string and not null when the row wants
    // a derived representation.
    if (!*c.form)
        return repr::derive(QString::fromLatin1(c.type), c.bytes.size());
    const repr::ParseResult r = repr::parse(QString::fromUtf8(c.form));
    // A failed parse is recorded but does not stop here, since ASSERT cannot be used in a function
    // that returns a value. The caller's size check runs next.
    EXPECT_TRUE(r.ok) << c.form << ": " << r.reason.toStdString();
    return r.value;
}

// Holds no state; it exists to hand one row of the table to each run of the test.
class Fixtures : public testing::TestWithParam<Case> {};

// Takes one row through the decoder's three entrances, `decode`, `check` and `checkRecords`, and
// expects them to agree on whether something is wrong. A change to a kind's reading therefore has
// to be made for decoding and checking alike.
TEST_P(Fixtures, ValueOrFaultWithItsReasonAndByte)
{
    const Case& c = GetParam();
    const repr::Representation r = representationOf(c);
    // Stops the row when the form and its bytes disagree in length, since the later expectations
    // would then fail for a misleading reason. S9(5)V99 takes 7 bytes, because V occupies none,
    // and S9(5) COMP-3 takes 3.
    ASSERT_EQ(r.size, c.bytes.size());
    std::vector<rec::Field> fields;
    if (c.prefix > 0)
        fields.push_back({QStringLiteral("BEFORE"), 0, repr::derive(u"Text", c.prefix)});
    // The tested field is added last and starts right after the prefix, so its index is 0 without
    // a prefix and 1 with one.
    fields.push_back({QStringLiteral("F"), c.prefix, r});
    rec::RecordDecoder decoder(fields, settingsOf(c));
    // The filler must decode without a fault of its own in the row's code page, or the count of
    // faults below would be off.
    const QByteArray record = QByteArray(c.prefix, 'x') + c.bytes;
    rec::DecodedRecord out;
    decoder.decode(record.constData(), record.size(), out);
    const size_t f = fields.size() - 1;
    EXPECT_EQ(std::string(out.value(f)), c.value);
    // An empty value alone does not make a fault; the reason must be there too. Blank integers are
    // empty and accepted, while 91234 in S9(4) COMP-3 has a reason and still keeps its value.
    const bool fault = *c.value == 0 && *c.reason != 0;
    EXPECT_EQ(out.values[f].fault, fault);
    // ASSERT and not EXPECT, because `faults[0]` is read next and must exist.
    ASSERT_EQ(out.faults.size(), *c.reason ? 1u : 0u);
    if (*c.reason) {
        EXPECT_EQ(out.faults[0].reason.toStdString(), c.reason);
        // Faults and warnings share one list, and this flag tells them apart.
        EXPECT_EQ(out.faults[0].warning, !fault);
        EXPECT_EQ(out.faults[0].field, int(f));
    }
    // Checking alone finds the same, and so does a check of a block of such records.
    std::vector<rec::FieldFault> faults;
    // `check` returns false for a fault but true for a mere warning, though the warning is still
    // put in the list. Callers who care about warnings must look at the list as well.
    EXPECT_EQ(decoder.check(record.constData(), record.size(), faults), !fault);
    EXPECT_EQ(faults.size(), out.faults.size());
    // Three copies laid end to end without a separator, so the record's size is also the step from
    // one record to the next.
    const QByteArray block = record.repeated(3);
    std::vector<quint8> marked;
    decoder.checkRecords(block.constData(), record.size(), 3, marked);
    // One mark a record, and here a warning counts as well as a fault, unlike the return value of
    // `check`. The over-long 91234 passes `check` with true and still gets a 1.
    EXPECT_EQ(marked, std::vector<quint8>(3, faults.empty() ? 0 : 1));
    // Record after record the same buffers give the same, without growing; with a separator
    // the values make a line.
    rec::DecodedRecord again;
    // Set before decoding, since the values are laid out with the separator between them as they
    // are written.
    again.separator = ',';
    for (int i = 0; i < 100; ++i)
        decoder.decode(record.constData(), record.size(), again);
    EXPECT_EQ(std::string(again.value(f)), c.value);
    // Were the faults of earlier records not dropped at each call, a faulty row would have 100
    // here and not 1.
    EXPECT_EQ(again.faults.size(), out.faults.size());
    // The separator follows each value, the last one included: a lone value `7` makes the line
    // `7,`. A field with a fault adds an empty value, so the columns keep their places.
    EXPECT_EQ(std::string(again.line()),
              (c.prefix > 0 ? std::string(out.value(0)) + "," : std::string()) + c.value + ",");
    // The text buffer has to stay within a fixed bound however often it is used again, as one
    // `DecodedRecord` may serve a long run of records.
    EXPECT_LT(again.text.size(), size_t(4096));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Fixtures, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and refuses duplicates, so a row's `name` must keep to that.
                             return std::string(param.param.name);
                         });

// Lays the fields end to end, each starting where the one before it stops. For X(3), S9(3) COMP-3,
// 9(2) and S9(4) COMP the offsets are 0, 3, 5 and 7, and the record is 9 bytes long.
std::vector<rec::Field> fieldsOf(std::initializer_list<const char*> forms)
{
    std::vector<rec::Field> fields;
    qint64 offset = 0;
    for (const char* form : forms) {
        // The parse's `ok` is not looked at, so callers must pass valid forms; a bad one would
        // misplace the fields after it.
        const repr::Representation r = repr::parse(QString::fromUtf8(form)).value;
        fields.push_back({QString::fromUtf8(form), offset, r});
        offset += r.size;
    }
    return fields;
}

// A fault stays with its own field: those after it are still decoded from their own offsets, and
// the next record starts with a clean list.
TEST(RecordDecoder, SeveralFieldsEachWithItsValueOrFault)
{
    // Empty settings mean the defaults of a PC, yet COMP is read big-endian all the same: 0010
    // below is 16 and not 4096.
    rec::RecordDecoder decoder(fieldsOf({"X(3)", "S9(3) COMP-3", "9(2)", "S9(4) COMP"}), {});
    EXPECT_EQ(decoder.fieldsLength(), 3 + 2 + 2 + 2);
    // The fields hold `ABC`, 12 3D, `1x` and 00 10. The `x` is in the third field, at offset 6 of
    // the record.
    const QByteArray record = QByteArray("ABC") + hex("123d") + "1x" + hex("0010");
    rec::DecodedRecord out;
    decoder.decode(record.constData(), record.size(), out);
    ASSERT_EQ(out.values.size(), 4u);
    EXPECT_EQ(out.value(0), "ABC");
    EXPECT_EQ(out.value(1), "-123");
    EXPECT_EQ(out.value(2), "");
    EXPECT_TRUE(out.values[2].fault);
    EXPECT_EQ(out.value(3), "16");
    ASSERT_EQ(out.faults.size(), 1u);
    EXPECT_EQ(out.faults[0].field, 2);
    // The offset is that of the offending byte, not of its field, which starts at 5. It counts
    // from 0, while the reason's text counts from 1 and so says byte 7.
    EXPECT_EQ(out.faults[0].offset, 6);
    EXPECT_EQ(out.faults[0].reason, QStringLiteral("数字ではないバイト 0x78（バイト 7）"));
    EXPECT_TRUE(out.hasFault());

    // The same buffers serve the next record, which has no fault.
    const QByteArray next = QByteArray("DEF") + hex("001c") + "42" + hex("fffe");
    decoder.decode(next.constData(), next.size(), out);
    EXPECT_EQ(out.value(0), "DEF");
    EXPECT_EQ(out.value(1), "1");
    EXPECT_EQ(out.value(2), "42");
    EXPECT_EQ(out.value(3), "-2");
    EXPECT_TRUE(out.faults.empty());
}

// Three fields need 12 bytes and the record has 6. The second field, at 4, has two of its four
// bytes and is reported as cut off; the third starts at 8, past the end, and is reported as
// absent.
TEST(RecordDecoder, AShortRecordFaultsTheFieldsItDoesNotHold)
{
    rec::RecordDecoder decoder(fieldsOf({"X(4)", "X(4)", "X(4)"}), {});
    rec::DecodedRecord out;
    decoder.decode("ABCDEF", 6, out);
    EXPECT_EQ(out.value(0), "ABCD");
    ASSERT_EQ(out.faults.size(), 2u);
    EXPECT_EQ(out.faults[0].reason, QStringLiteral("レコードの終わりで項目が切れています"));
    EXPECT_EQ(out.faults[1].reason, QStringLiteral("レコードにこの項目のバイトがありません"));
}

// Takes valid representations and changes their size afterwards, as a caller filling the struct by
// hand could. The decoder has to refuse such a field with a reason before it reads the bytes into
// buffers sized for legal fields.
TEST(RecordDecoder, ARepresentationThatDisagreesWithItselfIsAFaultNotACrash)
{
    repr::Representation packed = repr::parse(u"S9(5) COMP-3").value;
    packed.size = 40; // more nibbles than any packed decimal holds
    repr::Representation zoned = repr::parse(u"S9(5)").value;
    // Five digits with a trailing overpunch take 5 bytes. The record is filled with the digit 1,
    // so the bytes as such are no reason for a fault in this field.
    zoned.size = 200;
    repr::Representation binary = repr::parse(u"S9(4) COMP").value;
    // S9(4) COMP takes 2 bytes, and 9 is one more than a 64-bit integer holds.
    binary.size = 9;
    // The offsets follow the altered sizes: 0 + 40 = 40, 40 + 200 = 240, and 240 + 9 = 249, the
    // record's length. That way no field is cut short, which would give a different reason.
    std::vector<rec::Field> fields{
        {u"P"_qs, 0, packed}, {u"Z"_qs, 40, zoned}, {u"B"_qs, 240, binary}};
    rec::RecordDecoder decoder(fields, {});
    const QByteArray record(249, '1');
    rec::DecodedRecord out;
    decoder.decode(record.constData(), record.size(), out);
    ASSERT_EQ(out.faults.size(), 3u);
    for (const rec::FieldFault& f : out.faults)
        EXPECT_EQ(f.reason, QStringLiteral("この形式の項目は読めません"));
}

// The `effective` methods combine an optional setting with the code page: a set value wins, and an
// empty one falls to what the page implies. With no page set at all, the PC's conventions apply.
TEST(RecordDecoder, SettingsDefaultToWhatTheCodePagesMachinesWrite)
{
    repr::DataSettings pc;
    EXPECT_EQ(pc.effectiveByteOrder(), ByteOrder::Little);
    EXPECT_EQ(pc.effectiveFloatFormat(), FloatFormat::Ieee);
    EXPECT_EQ(pc.effectiveZonedSigns(), ZonedSigns::Ascii);
    repr::DataSettings host;
    // The page alone switches the byte order, the floating-point format and the zoned signs, so
    // changing it later also changes each of those still left empty.
    host.codePage = CodePage::Ibm930;
    EXPECT_EQ(host.effectiveByteOrder(), ByteOrder::Big);
    EXPECT_EQ(host.effectiveFloatFormat(), FloatFormat::IbmHex);
    EXPECT_EQ(host.effectiveZonedSigns(), ZonedSigns::Ebcdic);
    host.byteOrder = ByteOrder::Little; // an explicit choice is kept
    EXPECT_EQ(host.effectiveByteOrder(), ByteOrder::Little);
}

// The settings as a layout file keeps them in its staging grid's row 2, read for the decoder:
// an empty cell leaves its setting to the default, a name it does not know is refused by name.
TEST(RecordDecoder, SettingsReadFromTheLayoutsRowTwo)
{
    struct SettingsCase {
        const char* name;
        // The texts of columns 1 to 5. The first three are the code page, the record separator and
        // the byte order; the last two stay empty in these cases.
        std::array<const char*, 5> cells;
        // Compared with the stored optional itself, so an empty cell must leave the page unset and
        // not fill in a default.
        std::optional<CodePage> page;
        repr::RecordSeparator separator;
        // Compared after defaults are applied: `host_crlf` leaves the order's cell empty and still
        // expects Big, because of IBM-930, while `lf_little` overrides the same default.
        ByteOrder order;
        const char* problem; // empty when read
    };
    using S = repr::RecordSeparator;
    // Names are accepted in lower case (`crlf`) as well as upper (`LF`). The blanks around `
    // sideways ` are gone in the message, so a cell is trimmed before it is looked up and quoted.
    const SettingsCase cases[] = {
        {"empty", {"", "", "", "", ""}, std::nullopt, S::None, ByteOrder::Little, ""},
        {"host_crlf",
         {"IBM-930", "crlf", "", "", ""},
         CodePage::Ibm930,
         S::CrLf,
         ByteOrder::Big,
         ""},
        {"lf_little",
         {"IBM-037", "LF", "little", "", ""},
         CodePage::Ibm037,
         S::Lf,
         ByteOrder::Little,
         ""},
        {"unknown_separator",
         {"", "CR", "", "", ""},
         std::nullopt,
         S::None,
         ByteOrder::Little,
         "データ形式のレコード区切り「CR」は読めません。"},
        {"unknown_order",
         {"", "", " sideways ", "", ""},
         std::nullopt,
         S::None,
         ByteOrder::Little,
         "データ形式のCOMP-5 のバイト順「sideways」は読めません。"},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        grid::GridModel staging(8, 3);
        // Grid columns count from 1 and the array from 0, hence the `column - 1`.
        for (int column = 1; column <= 5; ++column)
            staging.setCellText(2, column, QString::fromUtf8(c.cells[size_t(column - 1)]));
        repr::DataSettings s;
        QString problem;
        // The result and the message go together: true leaves `problem` empty, false fills it with
        // a sentence naming the setting and the cell's text.
        EXPECT_EQ(rec::readDataSettings(staging, s, &problem), !*c.problem);
        EXPECT_EQ(problem, QString::fromUtf8(c.problem));
        if (*c.problem)
            continue;
        EXPECT_EQ(s.codePage, c.page);
        EXPECT_EQ(s.effectiveSeparator(), c.separator);
        EXPECT_EQ(s.effectiveByteOrder(), c.order);
    }
}

// One input and the records expected of it, for records of 4 bytes.
struct Split {
    const char* name;
    QByteArray data;
    repr::RecordSeparator separator;
    std::vector<std::pair<std::string, bool>> records; // bytes, length differs
    // The bytes of an incomplete last record in data without separators. The cases with line ends
    // expect 0, even where the last line has no newline.
    qint64 leftover;
};

// Walks each input to its end and compares the records found, then asks a cut-off file for its
// messages.
TEST(RecordSplitter, RecordsLinesAndWhatIsLeftOver)
{
    using D = repr::RecordSeparator;
    // A record of the wrong length is still handed out, with its flag set. In `fixed_cut`, 7 bytes
    // give `abcd` and then `efg`, flagged and also counted as 3 left over. A line end closes a
    // record and does not open another, so a final newline adds no empty one, whereas an empty
    // line between two CRLFs is a record of 0 bytes. With Lf a CR is data: `abc\r` is 4 bytes and
    // fits.
    const Split cases[] = {
        {"fixed_whole", "abcdefgh", D::None, {{"abcd", false}, {"efgh", false}}, 0},
        {"fixed_cut", "abcdefg", D::None, {{"abcd", false}, {"efg", true}}, 3},
        {"empty", "", D::None, {}, 0},
        {"lf", "abcd\nefgh\n", D::Lf, {{"abcd", false}, {"efgh", false}}, 0},
        {"lf_short_line_and_no_last_newline",
         "abcd\nab\nefgh",
         D::Lf,
         {{"abcd", false}, {"ab", true}, {"efgh", false}},
         0},
        {"lf_keeps_cr", "abc\r\n", D::Lf, {{"abc\r", false}}, 0},
        {"crlf", "abcd\r\nefgh\r\n", D::CrLf, {{"abcd", false}, {"efgh", false}}, 0},
        {"crlf_empty_line", "abcd\r\n\r\n", D::CrLf, {{"abcd", false}, {"", true}}, 0},
    };
    for (const Split& c : cases) {
        SCOPED_TRACE(c.name);
        rec::RecordSplitter splitter(c.data.constData(), c.data.size(), 4, c.separator);
        std::vector<std::pair<std::string, bool>> found;
        rec::RecordSpan r;
        qint64 number = 0;
        while (splitter.next(r)) {
            // Record numbers start at 1, as the messages show them.
            EXPECT_EQ(r.number, ++number);
            // Compares pointers, not text: the span points into the caller's data without a copy,
            // so that data must outlive the spans.
            EXPECT_EQ(r.bytes, c.data.constData() + r.offset);
            // The bytes are not zero-terminated, since the next record follows directly; the size
            // has to be passed along.
            found.emplace_back(std::string(r.bytes, size_t(r.size)), r.lengthDiffers);
        }
        EXPECT_EQ(found, c.records);
        EXPECT_EQ(splitter.leftover(), c.leftover);
    }
    rec::RecordSplitter cut("abcdefg", 7, 4, D::None);
    // Counts full records alone, 7 / 4 = 1, although `next` goes on to hand out the cut one as a
    // second. It and the leftover text are available before the first `next`.
    EXPECT_EQ(cut.wholeRecords(), 1);
    EXPECT_EQ(
        cut.leftoverText(),
        QStringLiteral("ファイルの終わりの 3 バイトはレコード（4 バイト）の途中で終わっています"));
    rec::RecordSpan second;
    cut.next(second);
    // The second call overwrites the span, which now describes the 3 bytes of record 2.
    cut.next(second);
    EXPECT_EQ(cut.lengthText(second),
              QStringLiteral("レコード 2 の長さは 3 バイトです（レコードは 4 バイト）"));
    // The larger of the two lengths wins: a stated 120 extends 100, a stated 80 cannot shrink it,
    // and no stated length leaves 100.
    EXPECT_EQ(rec::recordLength(100, 120), 120);
    EXPECT_EQ(rec::recordLength(100, 80), 100);
    EXPECT_EQ(rec::recordLength(100, std::nullopt), 100);
}

} // namespace
