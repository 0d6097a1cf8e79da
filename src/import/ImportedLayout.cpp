// Putting an import into a layout document, and importing a file by its kind.
#include "ImportedLayout.h"

#include "Copybook.h"
#include "CsvLayout.h"
#include "QxError.h"
#include "SourceText.h"

#include <QFileInfo>

namespace importer {

void applyLayout(const ImportedLayout& layout, doc::LayoutDocument& document)
{
    grid::GridModel& grid = document.fieldGrid();
    const bool redraw = grid.reDraw();
    grid.setReDraw(false);
    static const QString empty;
    for (int r = 1; r <= doc::FieldRows; ++r) {
        const FieldRow* row =
            size_t(r) <= layout.rows.size() ? &layout.rows[size_t(r - 1)] : nullptr;
        for (int c = 1; c <= doc::FieldColumns; ++c)
            grid.setCellText(r, c, row ? (*row)[size_t(c - 1)] : empty);
    }
    grid.setReDraw(redraw);
    if (layout.recordSize)
        document.setHeaderText(doc::HeaderRecSize, *layout.recordSize);
    if (!layout.fileId.isEmpty() && document.headerText(doc::HeaderFileId).isEmpty())
        document.setHeaderText(doc::HeaderFileId, layout.fileId);
}

namespace {

constexpr ImportFormatRow ImportFormats[] = {
    {ImportKind::Copybook, "COBOL コピー句", "COBOL のコピー句", "cpy cbl cob copy"},
    {ImportKind::Csv, "CSV", "CSV", "csv"},
};

QStringList extensionsOf(const ImportFormatRow& row)
{
    return QString::fromLatin1(row.extensions).split(QLatin1Char(' '));
}

// A kind's extensions, each as prefix + extension, joined by separator.
QString extensions(const ImportFormatRow& row, const char* prefix, const char* separator)
{
    QStringList parts;
    for (const QString& extension : extensionsOf(row))
        parts << QLatin1String(prefix) + extension;
    return parts.join(QLatin1String(separator));
}

const ImportFormatRow& importFormatRow(ImportKind kind)
{
    for (const ImportFormatRow& row : ImportFormats)
        if (row.kind == kind)
            return row;
    Q_UNREACHABLE();
}

} // namespace

std::span<const ImportFormatRow> importFormats()
{
    return ImportFormats;
}

ImportKind importKindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const ImportFormatRow& row : ImportFormats)
        if (extensionsOf(row).contains(suffix))
            return row.kind;
    return ImportKind::None;
}

QString importKindText(ImportKind kind)
{
    const ImportFormatRow& row = importFormatRow(kind);
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(row.messageName),
                                         extensions(row, ".", ", "));
}

QString importFilter()
{
    QStringList names, shown, patterns, entries;
    for (const ImportFormatRow& row : ImportFormats) {
        const QString name = QString::fromUtf8(row.filterName);
        const QString rowShown = extensions(row, "*.", " ");
        const QString rowPatterns = extensions(row, "*.", ";");
        names << name;
        shown << rowShown;
        patterns << rowPatterns;
        entries << QStringLiteral("%1 (%2)|%3").arg(name, rowShown, rowPatterns);
    }
    // The combined entry first, so that every file an import takes shows at once.
    entries.prepend(QStringLiteral("%1 (%2)|%3")
                        .arg(names.join(QStringLiteral("と ")), shown.join(QLatin1Char(' ')),
                             patterns.join(QLatin1Char(';'))));
    return entries.join(QLatin1Char('|'));
}

ImportedLayout importFile(const InputFile& input, const QString& recordName)
{
    const QString& path = input.path;
    switch (input.kind) {
    case ImportKind::Copybook:
        return Copybook::read(readSourceFile(path)).layout(recordName);
    case ImportKind::Csv:
        return readCsvLayout(readSourceFile(path));
    case ImportKind::None:
        break;
    }
    QStringList kinds;
    for (const ImportFormatRow& row : ImportFormats)
        kinds << importKindText(row.kind);
    throw qx::Error(QStringLiteral("%1 は取り込めません。取り込めるのは %2 です。")
                        .arg(QFileInfo(path).fileName(), kinds.join(QStringLiteral(" と "))));
}

} // namespace importer
