// Column letters and A1 references of the sheet.
#include "Address.h"

#include "EngineErrors.h"

namespace wb {

void checkCell(int row, int column)
{
    if (!fx::onSheet(row, column))
        throw errors::outsideSheet(row, column);
}

QString columnLetters(int column)
{
    checkCell(1, column);
    return fx::columnLetters(column);
}

int columnNumber(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        column = column * 26 + (u - u'A' + 1);
    }
    return column <= MaxColumns ? column : 0;
}

QString cellAddress(int row, int column)
{
    checkCell(row, column);
    return fx::cellName(row, column);
}

QString rectAddress(const CellRect& rect)
{
    QString first = cellAddress(rect.top, rect.left);
    if (rect.top == rect.bottom && rect.left == rect.right)
        return first;
    return first + u':' + cellAddress(rect.bottom, rect.right);
}

namespace {

// Reads one corner: optional "$", letters, optional "$", digits. False for anything else;
// an existing column or row beyond the sheet is reported as outside the sheet.
bool parseCorner(QStringView text, QStringView whole, CellRef& cell)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const QStringView letters = text.sliced(lettersStart, i - lettersStart);
    if (i < text.size() && text[i] == u'$')
        ++i;
    const QStringView digits = text.sliced(i);
    if (letters.isEmpty() || digits.isEmpty() || digits.size() > 9)
        return false;
    for (QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            return false;
    }
    const int row = digits.toInt();
    int column = columnNumber(letters);
    if (column == 0) {
        // Letters that name a column past the last one (IW, XFD) are a real reference that
        // this sheet does not reach; more than three letters is no reference at all.
        if (letters.size() > 3)
            return false;
        column = MaxColumns + 1;
    }
    if (row < 1 || row > MaxRows || column > MaxColumns)
        throw errors::referenceOutsideSheet(whole.toString());
    cell = {row, column};
    return true;
}

} // namespace

CellRect parseA1(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    CellRef first;
    CellRef second;
    bool ok;
    if (colon < 0) {
        ok = parseCorner(text, text, first);
        second = first;
    } else {
        ok = parseCorner(text.first(colon), text, first) &&
             parseCorner(text.sliced(colon + 1), text, second);
    }
    if (!ok)
        throw errors::badReference(text.toString());
    return {std::min(first.row, second.row), std::min(first.column, second.column),
            std::max(first.row, second.row), std::max(first.column, second.column)};
}

} // namespace wb
