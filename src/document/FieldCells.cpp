// The field grid's columns and the typing rule of their cells.
#include "FieldCells.h"

#include "TypedText.h"

#include <algorithm>
#include <optional>

namespace doc {

namespace {

// Decides what each column of the field grid takes and words the message when it refuses. A column
// number gives a cell kind, and the kind gives the rule; サイズ cells are first brought to
// half-width, and the same form is then tested and explained. The refusal texts ask the same tests
// as the acceptance, so the two cannot disagree. The last functions read the size text as a
// number, to check a 形式 or to derive one when it is empty.
bool isDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Whether a サイズ cell takes the text as its cell keeps it (half-width).
bool takesSize(const QString& text)
{
    if (text.isEmpty())
        return true;
    // Five digits always fit an int, so the conversion below cannot overflow. Leading zeros count
    // too: 000012 is refused.
    if (text.size() > 5)
        return false;
    // The digits are tested before the conversion because toInt() would also take a sign, as in
    // +5.
    return std::all_of(text.begin(), text.end(), isDigit) && text.toInt() <= SizeMax;
}

// A character the user cannot tell from others by its look, named in words.
QString shownCharacter(QChar ch)
{
    // Both common spaces are named before the general test, which would otherwise show them as
    // code points.
    if (ch == QLatin1Char(' '))
        return QStringLiteral("空白");
    if (ch.unicode() == 0x3000)
        return QStringLiteral("全角の空白");
    // The code is padded to four hexadecimal digits: a no-break space reads U+00A0.
    if (!ch.isPrint() || ch.category() == QChar::Separator_Space)
        return QStringLiteral("U+%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("「%1」").arg(ch);
}

} // namespace

// The order is that of the column numbers from 1, as editRefusal() looks a head up at column - 1.
QStringList fieldHeads()
{
    return {QStringLiteral("グループ"),     QStringLiteral("KEY"),
            QStringLiteral("フィールド名"), QStringLiteral("フィールドID"),
            QStringLiteral("タイプ"),       QStringLiteral("サイズ"),
            QStringLiteral("形式")};
}

QStringList typeNames()
{
    // Built once: every タイプ cell an import reads is looked up in it.
    static const QStringList names{
        QStringLiteral("Boolen"),  QStringLiteral("Date"), QStringLiteral("Double"),
        QStringLiteral("Integer"), QStringLiteral("Long"), QStringLiteral("Single"),
        QStringLiteral("Memo"),    QStringLiteral("Text"), QStringLiteral("Variant")};
    return names;
}

QString typeListText()
{
    return typeNames().join(QLatin1Char('\t'));
}

grid::CellKind fieldCellKind(int column)
{
    switch (column) {
    case ColKey:
        return grid::CellKind::CheckBox;
    case ColType:
        return grid::CellKind::List;
    case ColSize:
        return grid::CellKind::Integer;
    case ColForm:
        return grid::CellKind::Code;
    default:
        return grid::CellKind::Text;
    }
}

// Only サイズ is converted; the other columns keep full-width characters as typed.
QString fieldCellText(int column, const QString& text)
{
    return column == ColSize ? fx::asciiForms(text) : text;
}

bool fieldCellTakes(int column, const QString& given)
{
    const QString text = fieldCellText(column, given);
    // An empty cell is accepted in every column, before its kind is looked at.
    if (text.isEmpty())
        return true;
    switch (fieldCellKind(column)) {
    case grid::CellKind::Text:
    case grid::CellKind::Code:
        return true;
    case grid::CellKind::CheckBox:
        return text == QLatin1String("0") || text == QLatin1String("1");
    case grid::CellKind::List:
        // The name has to match exactly, upper and lower case included.
        return typeNames().contains(text);
    case grid::CellKind::Integer:
        return takesSize(text);
    }
    return false;
}

QString fieldCellRefusal(int column, const QString& text)
{
    if (fieldCellTakes(column, text))
        return {};
    switch (fieldCellKind(column)) {
    case grid::CellKind::CheckBox:
        return QStringLiteral("「%1」は 1（チェックあり）か 0 か空で書きます。").arg(text);
    case grid::CellKind::List:
        return QStringLiteral("「%1」は一覧（%2）にありません。")
            .arg(text, typeNames().join(QStringLiteral(", ")));
    case grid::CellKind::Integer:
        return QStringLiteral("「%1」は 0 から %2 までの整数ではありません。")
            .arg(text)
            .arg(SizeMax);
    // These kinds accept every text, so they have returned above; the cases only complete the
    // switch.
    case grid::CellKind::Text:
    case grid::CellKind::Code:
        break;
    }
    return QStringLiteral("「%1」はこの列に入りません。").arg(text);
}

// Gives the first reason that applies: a character that is no digit, then too many digits, then
// too large a number. So 12a456 is refused for its letter and not for its length.
QString sizeRefusal(const QString& typed)
{
    const QString text = fx::asciiForms(typed);
    if (takesSize(text))
        return {};
    QString reason;
    // The character is found in the converted text but shown as typed, which relies on the
    // conversion keeping one character for each.
    const auto other = std::find_if_not(text.begin(), text.end(), isDigit);
    if (other != text.end())
        reason = QStringLiteral("%1は数字ではありません")
                     .arg(shownCharacter(typed[other - text.begin()]));
    else if (text.size() > 5)
        reason = QStringLiteral("%1 桁あります（5 桁まで）").arg(text.size());
    else
        reason = QStringLiteral("%1 は %2 を超えています").arg(text).arg(SizeMax);
    // The note on full-width digits is added only when length or value was at fault; next to a
    // wrong character it would explain nothing.
    if (text != typed && other == text.end())
        reason += QStringLiteral("（全角の数字は半角の数字として読みます）");
    return reason;
}

QString editRefusal(int row, int column, const QString& text)
{
    const QStringList heads = fieldHeads();
    // A column outside the grid gets an empty head instead of an index past the list.
    const QString head = column >= 1 && column <= heads.size() ? heads[column - 1] : QString();
    constexpr int Shown = 20; // characters of the refused text in the message
    // A text of 25 characters is shown as its first 20 and an ellipsis, but the reason below is
    // worked out from the whole text.
    const QString shown = text.size() > Shown ? text.left(Shown) + QStringLiteral("…") : text;
    // Head and text are filled in by one call, so a %2 or %3 typed by the user is not taken for a
    // placeholder.
    QString message = QStringLiteral("行 %1 の%2「%3」は入力できません").arg(row).arg(head, shown);
    if (column != ColSize)
        return message + QStringLiteral("。");
    const QString why = sizeRefusal(text);
    // The limit goes into the last literal alone, before the parts are joined, so the user's text
    // is not searched for placeholders. The bracketed reason is left out when sizeRefusal() finds
    // none.
    return message + (why.isEmpty() ? QString() : QStringLiteral("（%1）").arg(why)) +
           QStringLiteral("。0 から %1 の整数を入力してください。").arg(SizeMax);
}

namespace {

// Blanks around the number are ignored. An empty or unreadable text gives no value, which callers
// can tell from a size of 0.
std::optional<qint64> sizeOf(const QString& sizeText)
{
    bool isNumber = false;
    const qint64 size = sizeText.trimmed().toLongLong(&isNumber);
    return isNumber ? std::optional<qint64>(size) : std::nullopt;
}

} // namespace

repr::FieldCheck formCheck(int row, const QString& form, const QString& type,
                           const QString& sizeText)
{
    return repr::checkField(row, form, type, sizeOf(sizeText));
}

// Fills one part of the hint at most: the form derived from type and size when none is written,
// otherwise the message of the check on the written one.
FormHint formHint(int row, const QString& form, const QString& type, const QString& sizeText)
{
    const std::optional<qint64> size = sizeOf(sizeText);
    if (form.trimmed().isEmpty()) {
        // Without a size above 0 no form is derived, and the hint stays empty.
        if (!size || *size <= 0)
            return {};
        return {repr::derive(type, *size).normalised(), {}};
    }
    return {{}, repr::checkField(row, form, type, size).message};
}

} // namespace doc
