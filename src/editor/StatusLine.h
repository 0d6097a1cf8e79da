// The main window's status line: the fields the sheet will draw and their total in bytes, read
// exactly as the generation run reads them, with what would surprise in the printed sheet: a
// record size in the header that differs from the total, rows below the end of the list that
// are not drawn, a size the run refuses; and a 形式 that does not fit its サイズ. Plain values, so
// tests and benchmarks need no window.
#pragma once

#include "GridModel.h"

#include <QString>

namespace editor {

struct StatusLine {
    QString summary;  // "30 項目 / 500 バイト"; empty when the run refuses a size
    QString mismatch; // "（レコードサイズ 480 と一致しません）"
    QString undrawn; // "行 7 以降は作図されません（行 6 にサイズがありません）"
    QString refusal; // the run's message for a size it refuses
    // The first 形式 not understood or of another size than サイズ:
    // "行 5: 形式 S9(7) COMP-3 は 4 バイト、サイズは 5 バイトです（ほか 2 行）"
    QString form;

    // The parts in order, the warnings in red, as rich text for a label.
    QString html() const;
    // The same as plain text.
    QString text() const;
    // The parts one by one, as rich text and as plain text.
    QStringList htmlParts() const;
    QStringList textParts() const;
};

// The status line for the field grid and the header's レコードサイズ as typed. The record size
// is compared when it reads as a plain number the way the sheet reads typed input ("480",
// "1,024", "４８０"); a date, a percentage or a text is not compared.
StatusLine statusLine(const grid::GridModel& fieldGrid, const QString& recordSizeText);

// Every row whose 形式 is not understood or whose bytes are not サイズ, with its message, in
// row order (what the status line and `qxlayout generate` warn of).
QStringList formProblems(const grid::GridModel& fieldGrid);

} // namespace editor
