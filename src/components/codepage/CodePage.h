// The code pages a data file may be written in: their names in the layout file and in the
// 文字コード list, and the ICU converter behind each.
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace cp {

enum class CodePage : quint8 {
    Ascii,
    Utf8,
    ShiftJis, // CP932
    EucJp,
    Ibm037,
    Ibm1047,
    Ibm273,
    Ibm290,
    Ibm930,
    Ibm939,
    Ibm1390,
    Ibm1399,
};

inline constexpr CodePage DefaultCodePage = CodePage::ShiftJis;

// How a code page writes its characters, which decides how a field of it is read.
enum class Form : quint8 {
    SingleByte, // one byte a character, no state: read through a table
    MultiByte,  // ASCII bytes as themselves, other characters in more than one byte
    Mixed,      // EBCDIC single bytes, double-byte runs between shift-out and shift-in
};

struct CodePageInfo {
    CodePage page;
    const char* name;    // in the layout file; never changes once released
    const char* label;   // UTF-8, as the 文字コード list shows it
    const char* icuName; // the ICU converter
    Form form;
    bool ebcdic;
};

// In the order of the 文字コード list.
std::span<const CodePageInfo> codePages();
const CodePageInfo& codePageInfo(CodePage page);
inline QString codePageName(CodePage page)
{
    return QString::fromLatin1(codePageInfo(page).name);
}
// The code page of a name in the layout file, or of a usual alias ("CP932", "windows-31j",
// "SJIS", "IBM930", "cp037" ...), case-insensitive; nullopt for a name we do not know.
std::optional<CodePage> codePageNamed(QStringView name);

inline constexpr char ShiftOut = 0x0E;
inline constexpr char ShiftIn = 0x0F;

} // namespace cp
