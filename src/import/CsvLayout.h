// The field grid as CSV: six columns グループ, KEY, フィールド名, フィールドID, タイプ, サイズ, one
// field row per line, quoted as RFC 4180 says. What is written is read back the same.
#pragma once

#include "GridModel.h"
#include "ImportedLayout.h"

#include <QByteArray>

namespace importer {

// Reads CSV (UTF-8 with or without a byte order mark, or CP932; CR LF, LF or CR line ends; with
// or without the head row, which may add a seventh column 形式 that is not kept) as field rows.
// Every cell must be what the field grid's cell would take when typed (FieldCells.h) and at most
// 32,767 characters; otherwise, and for more than 500 rows or more than six columns, throws
// qx::Error naming the line and column of the first problems (up to five). A first row that looks
// like a head row but is not that one, or that is separated by tabs or semicolons, is refused
// naming what it holds.
ImportedLayout readCsvLayout(const QByteArray& bytes);

// The field grid's rows up to the last one that holds any text, after the head row, as UTF-8
// with a byte order mark and CR LF line ends. Cells go out as they stand, quoted where they hold
// a comma, a quote or a line break; a text that a spreadsheet would run as a formula (it begins
// with =, +, -, @, a tab or a carriage return) and a text that begins with an apostrophe get an
// apostrophe in front, which readCsvLayout takes off again; a cell holding a control character
// goes out in quotes, where readCsvLayout takes it as it is. Throws qx::Error naming the row and
// column of a cell over 32,767 characters, which the import refuses (no sheet cell holds it).
QByteArray writeCsvLayout(const grid::GridModel& fieldGrid);

// Writes the CSV of the field grid to a file through the atomic save (SaveFile.h); false when it
// cannot be written, with the message naming the path and the reason (or the cell too long to
// write) in failure.
bool saveCsvLayout(const grid::GridModel& fieldGrid, const QString& path,
                   QString* failure = nullptr);
// What is said when that fails: "CSV を保存できませんでした。"
QString csvSaveFailedText();

} // namespace importer
