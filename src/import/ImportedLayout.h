// What an import gives: the field rows read from a copybook or a CSV file, the header values it
// sets, and what the user should be told. It is built whole before anything is changed, and
// applyLayout then puts it into a layout document in one go.
#pragma once

#include "LayoutDocument.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace importer {

using FieldRow = std::array<QString, doc::FieldColumns>; // グループ, KEY, フィールド名, ... サイズ

struct ImportedLayout {
    std::vector<FieldRow> rows;        // from field row 1; never more than doc::FieldRows
    std::optional<QString> recordSize; // レコードサイズ, when the import sets it
    QString fileId;                    // ファイルID, set only where that box is empty
    QStringList warnings;              // what was left out or assumed, one text each
    QString summary;                   // one line on what was imported, for the status line
};

// Fills the field grid from row 1 with the rows and empties every row after them, then sets the
// header values the import gives. The field grid's repaint is held off meanwhile, so a view
// redraws once.
void applyLayout(const ImportedLayout& layout, doc::LayoutDocument& document);

// Reads a copybook (.cpy, .cbl, .cob, .copy) or a CSV file (.csv), by its extension, as field
// rows for the document's field grid. recordName chooses one of a copybook's records (empty: the
// first). Throws qx::Error with the reason, in Japanese, when the file cannot be imported.
ImportedLayout importFile(const QString& path, const QString& recordName);
// The same, for a caller that holds the field grid: its cells take what FieldCells.h says.
inline ImportedLayout importFile(const QString& path, const QString& recordName,
                                 const grid::GridModel& /*fieldGrid*/)
{
    return importFile(path, recordName);
}

enum class ImportKind { None, Copybook, Csv };
ImportKind importKindOf(const QString& path);

} // namespace importer
