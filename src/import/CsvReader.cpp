// Reading CSV records.
#include "CsvReader.h"

#include "QxError.h"
#include "SourceText.h"

#include <algorithm>

namespace importer {

// Splits decoded text into records by moving one cursor forward. next() looks at a cell's first
// character to choose the quoted or the plain reader, and either one leaves m_at on the comma,
// line end or text end that closes the cell. The cursor and line count are shared by these
// methods, so an error can name its place. The text is held by reference and must outlive the
// reader.
bool CsvRecord::blank() const
{
    return std::all_of(cells.begin(), cells.end(),
                       [](const CsvCell& c) { return c.text.isEmpty(); });
}

QString cellPlace(int line, int column)
{
    return QStringLiteral("%1 行目 %2 列目").arg(line).arg(column);
}

bool CsvReader::lineEnd(qsizetype at) const
{
    return m_text[at] == QLatin1Char('\n') || m_text[at] == QLatin1Char('\r');
}

bool CsvReader::next(CsvRecord& record)
{
    const qsizetype n = m_text.size();
    // A line end that closes the text gives no empty record after it; a blank line before that is
    // a record of one empty cell.
    if (m_at >= n)
        return false;
    record.line = m_line;
    record.cells.clear();
    for (;;) {
        CsvCell cell;
        cell.line = m_line;
        if (m_at < n && m_text[m_at] == QLatin1Char('"'))
            readQuoted(cell, int(record.cells.size()) + 1);
        else
            readPlain(cell);
        record.cells.push_back(std::move(cell));
        // After a comma another cell always follows, so "a," gives two cells, the second empty.
        if (m_at < n && m_text[m_at] == QLatin1Char(',')) {
            ++m_at;
            continue;
        }
        break;
    }
    if (m_at < n) { // the line end
        if (m_text[m_at] == QLatin1Char('\r') && m_at + 1 < n &&
            m_text[m_at + 1] == QLatin1Char('\n'))
            ++m_at;
        ++m_at;
        ++m_line;
    }
    return true;
}

void CsvReader::readQuoted(CsvCell& cell, int column)
{
    const qsizetype n = m_text.size();
    const qsizetype start = ++m_at;
    for (;;) {
        if (m_at == n)
            throw qx::Error(QStringLiteral("CSV を取り込めません。%1: 引用符が閉じていません。")
                                .arg(cellPlace(cell.line, column)));
        const QChar ch = m_text[m_at];
        if (ch == QLatin1Char('"')) {
            if (m_at + 1 < n && m_text[m_at + 1] == QLatin1Char('"')) {
                m_at += 2;
                continue;
            }
            break;
        }
        // The CR of a CR LF is passed over uncounted and its LF counts on the next turn, so the
        // pair adds one line.
        if (ch == QLatin1Char('\n') ||
            (ch == QLatin1Char('\r') && !(m_at + 1 < n && m_text[m_at + 1] == QLatin1Char('\n'))))
            ++m_line;
        ++m_at;
    }
    cell.text = m_text.mid(start, m_at - start);
    // Quotes left in the slice stand in pairs: "a""b" was cut to a""b and becomes a"b.
    cell.text.replace(QLatin1String("\"\""), QLatin1String("\""));
    ++m_at;
    if (m_at < n && m_text[m_at] != QLatin1Char(',') && !lineEnd(m_at))
        throw qx::Error(
            QStringLiteral("CSV を取り込めません。%1: 引用符で囲んだセルの後に文字があります。")
                .arg(cellPlace(cell.line, column)));
}

void CsvReader::readPlain(CsvCell& cell)
{
    const qsizetype n = m_text.size();
    const qsizetype start = m_at;
    while (m_at < n && m_text[m_at] != QLatin1Char(',') && !lineEnd(m_at)) {
        // A plain cell cannot span lines, so m_line is still the line of this character.
        if (isControlCharacter(m_text[m_at].unicode()))
            throw qx::Error(controlCharacterText(m_line, m_text[m_at].unicode()));
        ++m_at;
    }
    cell.text = m_text.mid(start, m_at - start);
}

} // namespace importer
