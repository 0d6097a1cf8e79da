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

// What a file is taken for by its extension: a copybook (.cpy, .cbl, .cob, .copy), a CSV file
// (.csv), or neither.
enum class ImportKind { None, Copybook, Csv };
ImportKind importKindOf(const QString& path);

// A file given to open or import, with its kind decided once from its name; whoever passes it
// on passes the kind along, so no later step asks the name again.
struct InputFile {
    explicit InputFile(const QString& filePath) : path(filePath), kind(importKindOf(filePath)) {}
    bool isImport() const { return kind != ImportKind::None; }

    QString path;
    ImportKind kind;
};

// Reads a copybook or a CSV file, by its kind, as field rows for the document's field grid.
// recordName chooses one of a copybook's records (empty: the first). Throws qx::Error with the
// reason, in Japanese, when the file cannot be imported.
ImportedLayout importFile(const InputFile& input, const QString& recordName,
                          const grid::GridModel& fieldGrid);

} // namespace importer
