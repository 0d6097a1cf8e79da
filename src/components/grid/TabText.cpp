// Tab-separated text of cell blocks.
#include "TabText.h"

namespace grid {

namespace {

bool needsQuotes(const QString& cell)
{
    for (QChar ch : cell)
        if (ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'"')
            return true;
    return false;
}

bool isLineBreak(QChar ch)
{
    return ch == u'\n' || ch == u'\r';
}

} // namespace

QString toTabText(const std::vector<QStringList>& rows)
{
    QString out;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += u'\n';
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            if (c > 0)
                out += u'\t';
            const QString& cell = rows[r][c];
            if (needsQuotes(cell)) {
                out += u'"';
                out += QString(cell).replace(u'"', QLatin1String("\"\""));
                out += u'"';
            } else {
                out += cell;
            }
        }
    }
    return out;
}

std::vector<QStringList> fromTabText(const QString& text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool rowOpen = false; // something of the current row has been read
    while (i < n) {
        rowOpen = true;
        if (text[i] == u'"' && cell.isEmpty()) {
            // A quoted cell: up to the quote that is not doubled.
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (text[j] != u'"')
                    cell += text[j];
                else if (j + 1 < n && text[j + 1] == u'"')
                    cell += text[++j];
                else
                    break;
            }
            i = j + 1; // past the closing quote (or the end)
            // Anything up to the next tab or line break belongs to the cell as it stands.
            while (i < n && text[i] != u'\t' && !isLineBreak(text[i]))
                cell += text[i++];
            continue;
        }
        const QChar ch = text[i];
        if (ch == u'\t') {
            row.append(cell);
            cell.clear();
            ++i;
        } else if (isLineBreak(ch)) {
            row.append(cell);
            cell.clear();
            rows.push_back(row);
            row.clear();
            rowOpen = false;
            i += (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
        } else {
            // Plain text up to the next separator.
            qsizetype j = i;
            while (j < n && text[j] != u'\t' && !isLineBreak(text[j]))
                ++j;
            cell += QStringView(text).sliced(i, j - i);
            i = j;
        }
    }
    if (rowOpen) {
        row.append(cell);
        rows.push_back(row);
    }
    return rows;
}

} // namespace grid
