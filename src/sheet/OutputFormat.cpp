// The file formats a layout sheet can be saved in, and how a path or a name chooses one.
#include "OutputFormat.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace sheet {

namespace {

// A new format is a row here and its writer: linked (SheetWriters.cpp) or a module
// (cmake/QxModules.cmake) whose file name and write entry the row gives.
const std::array kFormats = {
    OutputFormatRow{OutputFormat::Xls, "xls", "xls", "xlsﾌｧｲﾙ(*.xls)",
                    "Excel 97-2003 ブック。作成したとおりのシート（ほかの拡張子でもこの形式）",
                    WriterPlace::Linked, nullptr, nullptr, nullptr, true},
    OutputFormatRow{OutputFormat::Xlsx, "xlsx", "xlsx", "Excel ブック (*.xlsx)",
                    "Excel ブック (Office Open XML)", WriterPlace::Module, "qxlayout-xlsx",
                    "qxlayout_xlsx_write", ".xlsx ", false},
    OutputFormatRow{OutputFormat::Pdf, "pdf", "pdf", "PDF ファイル (*.pdf)", "印刷したページの PDF",
                    WriterPlace::GuiModule, "qxlayout-pdf", "qxlayout_pdf_write", "PDF ", false},
};

// The rows in the order the formats came.
std::vector<const OutputFormatRow*> inOrderOfComing()
{
    std::vector<const OutputFormatRow*> rows;
    rows.reserve(kFormats.size());
    for (const OutputFormatRow& row : kFormats)
        rows.push_back(&row);
    std::ranges::sort(rows, {}, &OutputFormatRow::format);
    return rows;
}

} // namespace

std::span<const OutputFormatRow> outputFormats()
{
    return kFormats;
}

const OutputFormatRow& outputFormatRow(OutputFormat format)
{
    return *std::ranges::find(kFormats, format, &OutputFormatRow::format);
}

std::optional<OutputFormat> parseOutputFormat(const QString& name)
{
    for (const OutputFormatRow& row : kFormats) {
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.format;
    }
    return std::nullopt;
}

OutputFormat outputFormatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const OutputFormatRow& row : kFormats) {
        if (suffix.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0)
            return row.format;
    }
    return std::ranges::find(kFormats, true, &OutputFormatRow::isDefault)->format;
}

QString sheetSaveFilter()
{
    QStringList entries;
    for (const OutputFormatRow& row : kFormats) {
        entries << QString::fromUtf8(row.filterText) + QStringLiteral("|*.") +
                       QLatin1String(row.extension);
    }
    return entries.join(QLatin1Char('|'));
}

QString outputFormatNames(const QString& separator)
{
    QStringList names;
    for (const OutputFormatRow* row : inOrderOfComing())
        names << QLatin1String(row->name);
    return names.join(separator);
}

QString outputFormatHelp()
{
    QString help;
    for (const OutputFormatRow* row : inOrderOfComing())
        help += QStringLiteral("  %1  %2\n")
                    .arg(QString(QLatin1String(row->name)).leftJustified(4),
                         QString::fromUtf8(row->help));
    return help;
}

QString moduleFileName(const OutputFormatRow& row)
{
    return QString::fromUtf8(row.module) + QStringLiteral(QX_MODULE_SUFFIX);
}

} // namespace sheet
