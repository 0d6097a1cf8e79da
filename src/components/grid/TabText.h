// Blocks of cells as tab-separated text, the way spreadsheets exchange them on the clipboard:
// cells by tabs, rows by line breaks, and a cell that holds a tab, a line break or a quote
// enclosed in quotes, its quotes doubled.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace grid {

// The text of a block; no line break after the last row, so that one cell pastes into a
// single-line box as its bare text.
QString toTabText(const std::vector<QStringList>& rows);

// The block a tab-separated text holds. Rows end at CR LF, LF or CR outside quotes; one line
// break at the very end closes the last row and adds none. A quote opens a quoted cell only at
// the start of a cell; a quoted cell followed by anything but a tab or a line break keeps
// what follows as part of it.
std::vector<QStringList> fromTabText(const QString& text);

} // namespace grid
