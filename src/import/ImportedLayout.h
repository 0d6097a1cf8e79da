// What an import gives: the field rows read from a copybook or a CSV file, the header values it
// sets, and what the user should be told. It is built whole before anything is changed, and
// applyLayout then puts it into a layout document in one go.
#pragma once

#include "LayoutDocument.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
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

enum class ImportKind { None, Copybook, Csv };

// The files an import takes, a row a kind: everything that names them (the kind of a path, the
// import dialog's filter list, the messages that say what can be imported) reads them from here.
struct ImportFormatRow {
    ImportKind kind;
    const char* filterName;  // in the import dialog ("COBOL コピー句")
    const char* messageName; // in a sentence ("COBOL のコピー句")
    const char* extensions;  // lower case, without their dots, separated by spaces
};
std::span<const ImportFormatRow> importFormats();

// What a file is taken for by its extension (case ignored): a copybook (.cpy, .cbl, .cob,
// .copy), a CSV file (.csv), or neither.
ImportKind importKindOf(const QString& path);

// A kind as a sentence names it, with its extensions: "COBOL のコピー句 (.cpy, .cbl, .cob, .copy)".
QString importKindText(ImportKind kind);

// The import dialog's filter list: every kind an entry together, then each kind.
QString importFilter();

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
ImportedLayout importFile(const InputFile& input, const QString& recordName);

} // namespace importer
