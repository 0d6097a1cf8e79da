// The workbook's number formats: the format codes the cells use, numbered as the file's FORMAT
// records and XFs refer to them.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace xls {

// Invariants:
//  1. General (an empty code included) is format 0; the few codes that every reader shows the
//     same way in every locale keep their built-in numbers and get no FORMAT record.
//  2. Every other code is a custom format numbered from FirstCustom in the order first asked
//     for; custom() lists them in that order, no code twice.
class NumberFormatTable {
public:
    static constexpr std::uint16_t FirstCustom = 164;
    // The longest code a FORMAT record can hold.
    static constexpr int MaxCodeLength = 255;

    // The file's number of a format code; throws qx::Error for a code the file cannot hold.
    std::uint16_t indexOf(const QString& code);

    struct Custom {
        std::uint16_t index;
        QString code;
    };
    const std::vector<Custom>& custom() const { return m_custom; }

    // The built-in number of a code, or -1 when the code is written as a custom format.
    static int builtInIndex(const QString& code);

private:
    std::vector<Custom> m_custom;
    QHash<QString, std::uint16_t> m_index;
};

} // namespace xls
