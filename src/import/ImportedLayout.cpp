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

ImportKind importKindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("cpy") || suffix == QLatin1String("cbl") ||
        suffix == QLatin1String("cob") || suffix == QLatin1String("copy"))
        return ImportKind::Copybook;
    if (suffix == QLatin1String("csv"))
        return ImportKind::Csv;
    return ImportKind::None;
}

ImportedLayout importFile(const InputFile& input, const QString& recordName,
                          const grid::GridModel& fieldGrid)
{
    const QString& path = input.path;
    switch (input.kind) {
    case ImportKind::Copybook:
        return Copybook::read(readSourceFile(path)).layout(recordName);
    case ImportKind::Csv:
        return readCsvLayout(readSourceFile(path), fieldGrid);
    case ImportKind::None:
        break;
    }
    throw qx::Error(QStringLiteral("%1 は取り込めません。取り込めるのは COBOL のコピー句 "
                                   "(.cpy, .cbl, .cob, .copy) と CSV (.csv) です。")
                        .arg(QFileInfo(path).fileName()));
}

} // namespace importer
