// The file formats a layout sheet can be saved in, those the field grid is exported in, and how a
// path or a name chooses one.
#include "OutputFormat.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace sheet {

namespace {

// A new sheet format is a row here and its writer: linked (SheetWriters.cpp) or a module
// (cmake/QxModules.cmake) whose file name and write entry the row gives. The dialogs offer the
// rows of their kind in this order.
const std::array kFormats = {
    OutputFormatRow{OutputFormat::Xls, OutputKind::Sheet, "xls", "xls", "xlsﾌｧｲﾙ(*.xls)",
                    "Excel 97-2003 ブック。作成したとおりのシート（ほかの拡張子でもこの形式）",
                    WriterPlace::Linked, nullptr, nullptr, nullptr, true},
    OutputFormatRow{OutputFormat::Xlsx, OutputKind::Sheet, "xlsx", "xlsx", "Excel ブック (*.xlsx)",
                    "Excel ブック (Office Open XML)", WriterPlace::Module, "qxlayout-xlsx",
                    "qxlayout_xlsx_write", ".xlsx ", false},
    OutputFormatRow{OutputFormat::Pdf, OutputKind::Sheet, "pdf", "pdf", "PDF ファイル (*.pdf)",
                    "印刷したページの PDF", WriterPlace::GuiModule, "qxlayout-pdf",
                    "qxlayout_pdf_write", "PDF ", false},
    // Written by the import component (CsvLayout.h, CopybookWriter.h).
    OutputFormatRow{OutputFormat::Csv, OutputKind::Export, "csv", "csv", "CSV (*.csv)", nullptr,
                    WriterPlace::Linked, nullptr, nullptr, nullptr, true},
    OutputFormatRow{OutputFormat::Copybook, OutputKind::Export, "cobol", "cpy",
                    "COBOL コピーブック (*.cpy)", nullptr, WriterPlace::Linked, nullptr, nullptr,
                    nullptr, false},
    // qxlayout export names it by --encoding cp932 beside --format cobol.
    OutputFormatRow{OutputFormat::CopybookCp932, OutputKind::Export, nullptr, "cpy",
                    "COBOL コピーブック、Shift_JIS (*.cpy)", nullptr, WriterPlace::Linked, nullptr,
                    nullptr, nullptr, false},
};

// The sheet formats in the order they came.
std::vector<const OutputFormatRow*> inOrderOfComing()
{
    std::vector<const OutputFormatRow*> rows = outputFormatsOf(OutputKind::Sheet);
    std::ranges::sort(rows, {}, &OutputFormatRow::format);
    return rows;
}

} // namespace

std::span<const OutputFormatRow> outputFormats()
{
    return kFormats;
}

std::vector<const OutputFormatRow*> outputFormatsOf(OutputKind kind)
{
    std::vector<const OutputFormatRow*> rows;
    rows.reserve(kFormats.size());
    for (const OutputFormatRow& row : kFormats) {
        if (row.kind == kind)
            rows.push_back(&row);
    }
    return rows;
}

const OutputFormatRow& outputFormatRow(OutputFormat format)
{
    return *std::ranges::find(kFormats, format, &OutputFormatRow::format);
}

std::optional<OutputFormat> parseOutputFormat(const QString& name, OutputKind kind)
{
    for (const OutputFormatRow* row : outputFormatsOf(kind)) {
        if (row->name && name.compare(QLatin1String(row->name), Qt::CaseInsensitive) == 0)
            return row->format;
    }
    return std::nullopt;
}

OutputFormat outputFormatForPath(const QString& path, OutputKind kind)
{
    const QString suffix = QFileInfo(path).suffix();
    const std::vector<const OutputFormatRow*> rows = outputFormatsOf(kind);
    for (const OutputFormatRow* row : rows) {
        if (suffix.compare(QLatin1String(row->extension), Qt::CaseInsensitive) == 0)
            return row->format;
    }
    return (*std::ranges::find(rows, true, &OutputFormatRow::isDefault))->format;
}

QString saveFilter(OutputKind kind)
{
    QStringList entries;
    for (const OutputFormatRow* row : outputFormatsOf(kind)) {
        entries << QString::fromUtf8(row->filterText) + QStringLiteral("|*.") +
                       QLatin1String(row->extension);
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
