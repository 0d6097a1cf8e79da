// The number formats of the workbook: built-in numbers for the locale-independent codes, custom
// FORMAT records for the rest.
#include "NumberFormatTable.h"

#include "QxError.h"

namespace xls {

int NumberFormatTable::builtInIndex(const QString& code)
{
    if (code.isEmpty() || code.compare(u"General", Qt::CaseInsensitive) == 0)
        return 0;
    // Only the codes that read the same in every locale: the date, time and currency built-ins
    // (14 to 22, 5 to 8, 37 to 44) are shown in the reader's own locale form, so a date written
    // as format 14 would not show as typed. Those go out as custom formats.
    static const struct {
        const char16_t* code;
        int index;
    } builtIns[] = {
        {u"0", 1},  {u"0.00", 2},   {u"#,##0", 3},     {u"#,##0.00", 4},
        {u"0%", 9}, {u"0.00%", 10}, {u"0.00E+00", 11}, {u"@", 49},
    };
    for (const auto& b : builtIns) {
        if (code == QStringView(b.code))
            return b.index;
    }
    return -1;
}

std::uint16_t NumberFormatTable::indexOf(const QString& code)
{
    const int builtIn = builtInIndex(code);
    if (builtIn >= 0)
        return std::uint16_t(builtIn);
    auto it = m_index.constFind(code);
    if (it != m_index.constEnd())
        return *it;
    if (code.size() > MaxCodeLength) {
        throw qx::Error(
            QStringLiteral("表示形式「%1…」が %2 文字を超えているため、ブックを保存できません。")
                .arg(code.left(20))
                .arg(MaxCodeLength));
    }
    const auto index = std::uint16_t(FirstCustom + m_custom.size());
    m_custom.push_back({index, code});
    m_index.insert(code, index);
    return index;
}

} // namespace xls
