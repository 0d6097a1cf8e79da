// The table of code pages.
#include "CodePage.h"

#include <array>

namespace cp {

namespace {

// Shift_JIS is ICU's ibm-943_P15A-2003 (the converter ICU also calls windows-31j and cp932):
// its single bytes 0x5C and 0x7E are the backslash and the tilde, as Windows reads them, and
// not the yen sign and the overline of ibm-943_P130-1999. EBCDIC converters are ICU's IBM
// tables as they stand (not the swaplfnl variants): 0x25 is LF, 0x15 NEL.
constexpr std::array<CodePageInfo, 12> kPages{{
    {CodePage::Ascii, "ASCII", "ASCII", "US-ASCII", Form::SingleByte, false},
    {CodePage::Utf8, "UTF-8", "UTF-8", "UTF-8", Form::MultiByte, false},
    {CodePage::ShiftJis, "Shift_JIS", "Shift_JIS (CP932)", "ibm-943_P15A-2003", Form::MultiByte,
     false},
    {CodePage::EucJp, "EUC-JP", "EUC-JP", "euc-jp-2007", Form::MultiByte, false},
    {CodePage::Ibm037, "IBM-037", "EBCDIC IBM-037 (英語)", "ibm-37_P100-1995", Form::SingleByte,
     true},
    {CodePage::Ibm1047, "IBM-1047", "EBCDIC IBM-1047 (Latin-1)", "ibm-1047_P100-1995",
     Form::SingleByte, true},
    {CodePage::Ibm273, "IBM-273", "EBCDIC IBM-273 (ドイツ語)", "ibm-273_P100-1995",
     Form::SingleByte, true},
    {CodePage::Ibm290, "IBM-290", "EBCDIC IBM-290 (カタカナ)", "ibm-290_P100-1995",
     Form::SingleByte, true},
    {CodePage::Ibm930, "IBM-930", "EBCDIC IBM-930 (カタカナ・漢字)", "ibm-930_P120-1999",
     Form::Mixed, true},
    {CodePage::Ibm939, "IBM-939", "EBCDIC IBM-939 (英小文字・漢字)", "ibm-939_P120-1999",
     Form::Mixed, true},
    {CodePage::Ibm1390, "IBM-1390", "EBCDIC IBM-1390 (カタカナ・漢字、ユーロ)",
     "ibm-1390_P110-2003", Form::Mixed, true},
    {CodePage::Ibm1399, "IBM-1399", "EBCDIC IBM-1399 (英小文字・漢字、ユーロ)",
     "ibm-1399_P110-2003", Form::Mixed, true},
}};

struct Alias {
    const char* name;
    CodePage page;
};

constexpr Alias kAliases[] = {
    {"US-ASCII", CodePage::Ascii}, {"UTF8", CodePage::Utf8},
    {"CP932", CodePage::ShiftJis}, {"windows-31j", CodePage::ShiftJis},
    {"SJIS", CodePage::ShiftJis},  {"Shift-JIS", CodePage::ShiftJis},
    {"MS932", CodePage::ShiftJis}, {"EUCJP", CodePage::EucJp},
    {"IBM037", CodePage::Ibm037},  {"IBM-37", CodePage::Ibm037},
    {"CP037", CodePage::Ibm037},   {"IBM1047", CodePage::Ibm1047},
    {"CP1047", CodePage::Ibm1047}, {"IBM273", CodePage::Ibm273},
    {"CP273", CodePage::Ibm273},   {"IBM290", CodePage::Ibm290},
    {"CP290", CodePage::Ibm290},   {"IBM930", CodePage::Ibm930},
    {"CP930", CodePage::Ibm930},   {"IBM939", CodePage::Ibm939},
    {"CP939", CodePage::Ibm939},   {"IBM1390", CodePage::Ibm1390},
    {"CP1390", CodePage::Ibm1390}, {"IBM1399", CodePage::Ibm1399},
    {"CP1399", CodePage::Ibm1399},
};

} // namespace

std::span<const CodePageInfo> codePages()
{
    return kPages;
}

const CodePageInfo& codePageInfo(CodePage page)
{
    return kPages[size_t(page)];
}

std::optional<CodePage> codePageNamed(QStringView name)
{
    const QStringView n = name.trimmed();
    for (const CodePageInfo& info : kPages)
        if (n.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0)
            return info.page;
    for (const Alias& alias : kAliases)
        if (n.compare(QLatin1String(alias.name), Qt::CaseInsensitive) == 0)
            return alias.page;
    return std::nullopt;
}

} // namespace cp
