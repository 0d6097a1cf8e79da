// Typed input: numbers, literal text and the (not yet readable) formulas.
#include "TypedInput.h"

#include "EngineErrors.h"

#include <cmath>

namespace wb {

namespace {

// True when the whole text is [+-] digits [. digits] [(e|E) [+-] digits], with at least one
// digit before the exponent.
bool looksLikeNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissaDigits = 0;
    while (isDigit(i)) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            ++i;
    }
    return i == n;
}

CellValue textValue(QString text)
{
    if (text.size() > MaxCellText)
        throw errors::textTooLong(text.size());
    CellValue value;
    value.kind = CellValue::Kind::Text;
    value.text = std::move(text);
    return value;
}

} // namespace

CellValue numberInput(double number)
{
    if (!std::isfinite(number))
        throw errors::badNumber();
    CellValue value;
    value.kind = CellValue::Kind::Number;
    value.number = number == 0.0 ? 0.0 : number; // no negative zero in a cell
    return value;
}

CellValue readTypedInput(const QString& text)
{
    if (text.isEmpty())
        return {};
    if (text.front() == u'\'')
        return textValue(text.sliced(1));
    if (text.front() == u'=')
        throw errors::formulaNotReadable(text);
    if (looksLikeNumber(text)) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        // A number too large for a double stays the text that was typed.
        if (ok && std::isfinite(number))
            return numberInput(number);
    }
    return textValue(text);
}

} // namespace wb
