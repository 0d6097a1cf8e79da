// Reading and writing the field grid as CSV.
#include "CsvLayout.h"

#include "QxError.h"
#include "SaveFile.h"
#include "SourceText.h"

#include <algorithm>

namespace importer {

namespace {

constexpr int kMaxProblems = 5;

struct CsvCell {
    QString text;
    int line = 0; // where the cell begins
};

struct CsvRecord {
    int line = 0;
    std::vector<CsvCell> cells;
    bool blank() const
    {
        return std::all_of(cells.begin(), cells.end(),
                           [](const CsvCell& c) { return c.text.isEmpty(); });
    }
};

QString cellPlace(int line, int column)
{
    return QStringLiteral("%1 行目 %2 列目").arg(line).arg(column);
}

// RFC 4180: cells separated by commas, records by line ends (CR LF, LF, or CR), a cell in double
// quotes may hold commas, line breaks and doubled quotes.
std::vector<CsvRecord> parseCsv(const QString& text)
{
    std::vector<CsvRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    const auto lineEnd = [&](qsizetype at) {
        return text[at] == QLatin1Char('\n') || text[at] == QLatin1Char('\r');
    };
    const auto skipLineEnd = [&] {
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
        ++line;
    };
    while (i < n) {
        CsvRecord record;
        record.line = line;
        for (;;) {
            CsvCell cell;
            cell.line = line;
            const int column = int(record.cells.size()) + 1;
            if (i < n && text[i] == QLatin1Char('"')) {
                ++i;
                for (;;) {
                    if (i == n)
                        throw qx::Error(
                            QStringLiteral("CSV を取り込めません。%1: 引用符が閉じていません。")
                                .arg(cellPlace(cell.line, column)));
                    const QChar ch = text[i];
                    if (ch == QLatin1Char('"')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            cell.text.append(ch);
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (ch == QLatin1Char('\n') ||
                        (ch == QLatin1Char('\r') &&
                         !(i + 1 < n && text[i + 1] == QLatin1Char('\n'))))
                        ++line;
                    cell.text.append(ch);
                    ++i;
                }
                if (i < n && text[i] != QLatin1Char(',') && !lineEnd(i))
                    throw qx::Error(
                        QStringLiteral(
                            "CSV を取り込めません。%1: 引用符で囲んだセルの後に文字があります。")
                            .arg(cellPlace(cell.line, column)));
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != QLatin1Char(',') && !lineEnd(i))
                    ++i;
                cell.text = text.mid(start, i - start);
            }
            record.cells.push_back(std::move(cell));
            if (i < n && text[i] == QLatin1Char(',')) {
                ++i;
                continue;
            }
            break;
        }
        records.push_back(std::move(record));
        if (i < n)
            skipLineEnd();
    }
    return records;
}

bool isFormulaStart(QChar ch)
{
    return QStringLiteral("=+-@\t\r").contains(ch);
}

// A spreadsheet runs a cell that begins with one of these as a formula; export puts an
// apostrophe before such a text (and before one that begins with an apostrophe itself).
bool needsGuard(const QString& text)
{
    return !text.isEmpty() && (isFormulaStart(text[0]) || text[0] == QLatin1Char('\''));
}

QString unguard(const QString& text)
{
    if (text.size() >= 2 && text[0] == QLatin1Char('\'') &&
        (isFormulaStart(text[1]) || text[1] == QLatin1Char('\'')))
        return text.mid(1);
    return text;
}

bool isHeadRow(const CsvRecord& record)
{
    // The heads up to サイズ; 形式 is optional (files written before it have six columns).
    const QStringList heads = doc::fieldHeads();
    if (record.cells.size() < size_t(doc::ColSize))
        return false;
    for (size_t c = 0; c < record.cells.size(); ++c) {
        const QString cell = record.cells[c].text.trimmed();
        const bool optional = c == size_t(doc::ColForm - 1) && cell.isEmpty();
        if (c < size_t(heads.size()) ? cell != heads[qsizetype(c)] && !optional : !cell.isEmpty())
            return false;
    }
    return true;
}

// Why the grid's cell of that column would not take the text.
QString refusal(const grid::GridModel& fieldGrid, int column, const QString& text)
{
    switch (fieldGrid.columnKind(column)) {
    case grid::CellKind::CheckBox:
        return QStringLiteral("「%1」は 1（チェックあり）か 0 か空で書きます。").arg(text);
    case grid::CellKind::List:
        return QStringLiteral("「%1」は一覧（%2）にありません。")
            .arg(text, fieldGrid.typeList(column).join(QStringLiteral(", ")));
    case grid::CellKind::Integer:
        return QStringLiteral("「%1」は 0 から %2 までの整数ではありません。")
            .arg(text)
            .arg(grid::IntegerCellMax);
    case grid::CellKind::Text:
    case grid::CellKind::Code:
        break;
    }
    return QStringLiteral("「%1」はこの列に入りません。").arg(text);
}

void appendCsvCell(QString& out, const QString& cell)
{
    const QString text = needsGuard(cell) ? QLatin1Char('\'') + cell : cell;
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote) {
        out.append(text);
        return;
    }
    out.append(QLatin1Char('"'));
    for (QChar ch : text) {
        if (ch == QLatin1Char('"'))
            out.append(QLatin1Char('"'));
        out.append(ch);
    }
    out.append(QLatin1Char('"'));
}

} // namespace

ImportedLayout readCsvLayout(const QByteArray& bytes, const grid::GridModel& fieldGrid)
{
    std::vector<CsvRecord> records = parseCsv(decodeSource(bytes).text);
    const bool headRow = !records.empty() && isHeadRow(records.front());
    const size_t first = headRow ? 1 : 0;
    size_t end = records.size();
    while (end > first && records[end - 1].blank())
        --end;
    if (end - first > size_t(doc::FieldRows))
        throw qx::Error(
            QStringLiteral("CSV を取り込めません。%1 行目: フィールド行が %2 を超えます（%3 行）。")
                .arg(records[first + doc::FieldRows].line)
                .arg(doc::FieldRows)
                .arg(end - first));

    ImportedLayout layout;
    QStringList problems;
    int problemCount = 0;
    const QStringList heads = doc::fieldHeads();
    for (size_t r = first; r < end; ++r) {
        const CsvRecord& record = records[r];
        FieldRow row;
        for (size_t c = 0; c < record.cells.size(); ++c) {
            const CsvCell& cell = record.cells[c];
            const int column = int(c) + 1;
            if (column > doc::FieldColumns) {
                if (!cell.text.isEmpty()) {
                    if (++problemCount <= kMaxProblems)
                        problems << QStringLiteral("%1: 列は %2 までです（%3）。")
                                        .arg(cellPlace(cell.line, column))
                                        .arg(doc::FieldColumns)
                                        .arg(heads.join(QStringLiteral(", ")));
                    break;
                }
                continue;
            }
            const QString text = unguard(cell.text);
            if (!fieldGrid.acceptsText(column, text)) {
                if (++problemCount <= kMaxProblems)
                    problems << QStringLiteral("%1（%2）: %3")
                                    .arg(cellPlace(cell.line, column), heads[column - 1],
                                         refusal(fieldGrid, column, text));
                continue;
            }
            row[c] = text;
        }
        layout.rows.push_back(std::move(row));
    }
    if (problemCount > 0) {
        QString message =
            QStringLiteral("CSV を取り込めません。\n") + problems.join(QLatin1Char('\n'));
        if (problemCount > kMaxProblems)
            message += QStringLiteral("\nほか %1 件").arg(problemCount - kMaxProblems);
        throw qx::Error(message);
    }
    // The head row alone is an empty field grid (the export of one); nothing at all is no CSV.
    if (layout.rows.empty() && !headRow)
        throw qx::Error(QStringLiteral("CSV を取り込めません。フィールド行がありません。"));
    layout.summary = QStringLiteral("CSV: %1 行").arg(layout.rows.size());
    return layout;
}

QByteArray writeCsvLayout(const grid::GridModel& fieldGrid)
{
    int last = 0;
    for (int r = fieldGrid.maxRows(); r >= 1 && last == 0; --r)
        for (int c = 1; c <= doc::FieldColumns; ++c)
            if (!fieldGrid.cellText(r, c).isEmpty()) {
                last = r;
                break;
            }
    // 形式 is written when a row has one, so a layout without it exports as it always did.
    int columns = doc::ColSize;
    for (int r = 1; r <= last && columns < doc::ColForm; ++r)
        if (!fieldGrid.cellText(r, doc::ColForm).isEmpty())
            columns = doc::ColForm;
    QString out;
    out.reserve(64 + last * 80);
    out.append(QChar(0xFEFF));
    const QStringList heads = doc::fieldHeads();
    for (int r = 0; r <= last; ++r) {
        for (int c = 1; c <= columns; ++c) {
            if (c > 1)
                out.append(QLatin1Char(','));
            appendCsvCell(out, r == 0 ? heads[c - 1] : fieldGrid.cellText(r, c));
        }
        out.append(QLatin1String("\r\n"));
    }
    return out.toUtf8();
}

QString csvSaveFailedText()
{
    return QStringLiteral("CSV を保存できませんでした。");
}

bool saveCsvLayout(const grid::GridModel& fieldGrid, const QString& path, QString* failure)
{
    try {
        savefile::writeAtomically(path, writeCsvLayout(fieldGrid));
    } catch (const savefile::SaveError& e) {
        if (failure)
            *failure = e.description();
        return false;
    }
    return true;
}

} // namespace importer
