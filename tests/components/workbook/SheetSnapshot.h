// Everything a sheet holds, as text: to check that a refused operation changed nothing.
#pragma once

#include "Address.h"
#include "Worksheet.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <ostream>

inline QString sheetSnapshot(const wb::Worksheet& sheet)
{
    QStringList lines;
    sheet.forEachCell([&](int row, int column, const wb::CellValue& value, int formatId) {
        lines << QStringLiteral("%1 kind=%2 n=%3 t=%4 f=%5")
                     .arg(wb::cellAddress(row, column))
                     .arg(static_cast<int>(value.kind))
                     .arg(value.number)
                     .arg(value.text)
                     .arg(formatId);
    });
    auto areas = sheet.mergedAreas();
    std::sort(areas.begin(), areas.end(), [](const wb::CellRect& a, const wb::CellRect& b) {
        return std::tie(a.top, a.left) < std::tie(b.top, b.left);
    });
    for (const auto& a : areas)
        lines << QStringLiteral("merged ") + wb::rectAddress(a);
    lines << QStringLiteral("selection ") + wb::rectAddress(sheet.selection());
    lines << QStringLiteral("active %1,%2")
                 .arg(sheet.activeCell().row)
                 .arg(sheet.activeCell().column);
    lines << QStringLiteral("widths %1").arg(sheet.defaultColumnWidth());
    for (const auto& [c, w] : sheet.columnWidths())
        lines << QStringLiteral("  col %1 %2").arg(c).arg(w);
    lines << QStringLiteral("heights %1").arg(sheet.defaultRowHeight());
    for (const auto& [r, h] : sheet.rowHeights())
        lines << QStringLiteral("  row %1 %2").arg(r).arg(h);
    return lines.join(u'\n');
}

// Lets GoogleTest print QStrings readably.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
