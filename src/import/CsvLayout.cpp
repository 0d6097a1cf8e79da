// Reading and writing the field grid as CSV.
#include "CsvLayout.h"

#include "CsvReader.h"
#include "FieldCells.h"
#include "QxError.h"
#include "SaveFile.h"
#include "SheetBasics.h"
#include "SourceText.h"

#include <algorithm>

namespace importer {

namespace {

constexpr int kMaxProblems = 5;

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

bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar ch) { return isControlCharacter(ch.unicode()); });
}

void appendCsvCell(QString& out, const QString& cell)
{
    const QString text = needsGuard(cell) ? QLatin1Char('\'') + cell : cell;
    // Control characters go out in quotes, where the import takes them as they are.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       holdsControlCharacter(text);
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

// The six columns every layout CSV has; 形式 may follow them (files written before it have six).
QStringList sixHeads()
{
    return doc::fieldHeads().mid(0, doc::ColSize);
}

// The texts found, joined for a message: the first ten, each cut at 20 characters.
QString shownTexts(const QStringList& texts)
{
    QStringList shown;
    for (const QString& text : texts.mid(0, 10))
        shown << (text.size() > 20 ? text.left(20) + QStringLiteral("…") : text);
    if (texts.size() > 10)
        shown << QStringLiteral("…");
    return shown.join(QStringLiteral(", "));
}

enum class HeadRow { None, Six, WithFormat };

// The texts of a record up to its last one that is not blank, trimmed.
QStringList trimmedTexts(const CsvRecord& record)
{
    QStringList texts;
    for (const CsvCell& cell : record.cells)
        texts << cell.text.trimmed();
    while (!texts.isEmpty() && texts.back().isEmpty())
        texts.removeLast();
    return texts;
}

// What the first record is: the head row of the six columns (perhaps with 形式 after them), or
// a field row. A first record that only looks like a head row (two of the heads, or グループ
// first), or whose one cell holds tabs or semicolons (a file of another separator), is refused
// naming what was found: read as field rows it would replace the layout with one column of
// garbage.
HeadRow headRowOf(const CsvRecord& first)
{
    const QStringList heads = sixHeads();
    const QString formatHead = doc::fieldHeads()[doc::ColForm - 1];
    const QStringList texts = trimmedTexts(first);
    if (texts == heads)
        return HeadRow::Six;
    if (texts == heads + QStringList{formatHead})
        return HeadRow::WithFormat;
    QString separator;
    QStringList found = texts;
    if (first.cells.size() == 1) {
        const QString& cell = first.cells.front().text;
        const bool tabs = cell.count(QLatin1Char('\t')) >= cell.count(QLatin1Char(';'));
        const QChar sep = tabs ? QLatin1Char('\t') : QLatin1Char(';');
        if (cell.contains(sep)) {
            separator = tabs ? QStringLiteral("タブ") : QStringLiteral("セミコロン (;) ");
            found = cell.split(sep);
            for (QString& text : found)
                text = text.trimmed();
        }
    }
    // The heads, or the names a list made elsewhere gives these columns.
    static const QStringList names{QStringLiteral("group"), QStringLiteral("key"),
                                   QStringLiteral("name"),  QStringLiteral("id"),
                                   QStringLiteral("type"),  QStringLiteral("size"),
                                   QStringLiteral("format")};
    const auto isHead = [&](const QString& text) {
        return heads.contains(text, Qt::CaseInsensitive) || text == formatHead ||
               names.contains(text, Qt::CaseInsensitive);
    };
    const bool headLike = (!found.isEmpty() && found.front() == heads.front()) ||
                          std::count_if(found.cbegin(), found.cend(), isHead) >= 2;
    const QString prefix = QStringLiteral("CSV を取り込めません。%1 行目: ").arg(first.line);
    if (!separator.isEmpty())
        throw qx::Error(prefix + QStringLiteral("列が%1で区切られています（%2）。CSV "
                                                "の列はカンマ (,) で区切ります。")
                                     .arg(separator, shownTexts(found)));
    if (headLike)
        throw qx::Error(prefix +
                        QStringLiteral("見出し行「%1」は、%2 の %3 列（7 列目に %4 も書けます）"
                                       "ではありません。")
                            .arg(shownTexts(found), heads.join(QStringLiteral(", ")))
                            .arg(heads.size())
                            .arg(formatHead));
    return HeadRow::None;
}

// Takes the field rows after the head row one by one: checks every cell by the field cells' rule,
// as the grid's cell would take it, and keeps the rows. Blank rows are only counted until a row
// with text follows, since the blank rows at the end are dropped; the 501st row ends the reading.
class RowReader {
public:
    explicit RowReader(HeadRow head) : m_columns(head == HeadRow::Six ? doc::ColSize : doc::ColForm)
    {
    }

    void add(const CsvRecord& record)
    {
        if (record.blank()) {
            if (m_blanks++ == 0)
                m_firstBlankLine = record.line; // a blank record is one line
            return;
        }
        for (; m_blanks > 0; --m_blanks)
            keep(FieldRow{}, m_firstBlankLine++);
        keep(rowOf(record), record.line);
    }

    ImportedLayout finish()
    {
        if (m_problemCount > 0) {
            QString message =
                QStringLiteral("CSV を取り込めません。\n") + m_problems.join(QLatin1Char('\n'));
            if (m_problemCount > kMaxProblems)
                message += QStringLiteral("\nほか %1 件").arg(m_problemCount - kMaxProblems);
            throw qx::Error(message);
        }
        m_layout.summary = QStringLiteral("CSV: %1 行").arg(m_layout.rows.size());
        return std::move(m_layout);
    }

private:
    void keep(FieldRow row, int line)
    {
        if (m_layout.rows.size() == size_t(doc::FieldRows))
            throw qx::Error(
                QStringLiteral("CSV を取り込めません。%1 行目: フィールド行が %2 を超えます。")
                    .arg(line)
                    .arg(doc::FieldRows));
        m_layout.rows.push_back(std::move(row));
    }

    void problem(const QString& text)
    {
        if (++m_problemCount <= kMaxProblems)
            m_problems << text;
    }

    FieldRow rowOf(const CsvRecord& record)
    {
        static const QStringList heads = doc::fieldHeads();
        FieldRow row;
        for (size_t c = 0; c < record.cells.size(); ++c) {
            const CsvCell& cell = record.cells[c];
            const int column = int(c) + 1;
            if (column > m_columns) {
                if (cell.text.isEmpty())
                    continue;
                problem(QStringLiteral("%1: 列は %2 までです（%3）。")
                            .arg(cellPlace(cell.line, column))
                            .arg(m_columns)
                            .arg(columnNames()));
                break;
            }
            const QString text = unguard(cell.text);
            const auto place = [&] {
                return QStringLiteral("%1（%2）: ")
                    .arg(cellPlace(cell.line, column), heads[column - 1]);
            };
            if (text.size() > fx::MaxCellText) {
                problem(place() + QStringLiteral("%1 文字あり、セルに入る %2 文字を超えています。")
                                      .arg(text.size())
                                      .arg(fx::MaxCellText));
                continue;
            }
            if (!doc::fieldCellTakes(column, text)) {
                problem(place() + doc::fieldCellRefusal(column, text));
                continue;
            }
            row[c] = doc::fieldCellText(column, text);
        }
        return row;
    }

    QString columnNames() const
    {
        return doc::fieldHeads().mid(0, m_columns).join(QStringLiteral(", "));
    }

    const int m_columns;
    ImportedLayout m_layout;
    qint64 m_blanks = 0;
    int m_firstBlankLine = 0;
    QStringList m_problems;
    int m_problemCount = 0;
};

} // namespace

ImportedLayout readCsvLayout(const QByteArray& bytes)
{
    const QString text = decodeSource(bytes, ControlCharacters::Kept).text;
    CsvReader reader(text);
    CsvRecord record;
    // Nothing at all is no CSV; the head row alone is an empty field grid (the export of one).
    if (!reader.next(record))
        throw qx::Error(QStringLiteral("CSV を取り込めません。フィールド行がありません。"));
    const HeadRow head = headRowOf(record);
    RowReader rows(head);
    if (head == HeadRow::None)
        rows.add(record);
    while (reader.next(record))
        rows.add(record);
    ImportedLayout layout = rows.finish();
    if (layout.rows.empty() && head == HeadRow::None)
        throw qx::Error(QStringLiteral("CSV を取り込めません。フィールド行がありません。"));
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
            const QString text = r == 0 ? heads[c - 1] : fieldGrid.cellText(r, c);
            // The import refuses what no cell of a sheet holds; so no such file is written.
            if (text.size() > fx::MaxCellText)
                throw qx::Error(QStringLiteral("%1 行目の%2が %3 文字あり、セルに入る %4 "
                                               "文字を超えているため、CSV に書き出せません。")
                                    .arg(r)
                                    .arg(heads[c - 1])
                                    .arg(text.size())
                                    .arg(fx::MaxCellText));
            appendCsvCell(out, text);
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
    } catch (const qx::Error& e) { // a save error, or a text too long for a cell
        if (failure)
            *failure = e.description();
        return false;
    }
    return true;
}

} // namespace importer
