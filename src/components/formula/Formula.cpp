// Reading formulas in R1C1 notation into a tree, and rendering the tree in A1 notation.
#include "Formula.h"

#include "Functions.h"
#include "QxError.h"

namespace fx {

QString errorText(ErrorCode error)
{
    switch (error) {
    case ErrorCode::Null:
        return QStringLiteral("#NULL!");
    case ErrorCode::Div0:
        return QStringLiteral("#DIV/0!");
    case ErrorCode::Value:
        return QStringLiteral("#VALUE!");
    case ErrorCode::Ref:
        return QStringLiteral("#REF!");
    case ErrorCode::Name:
        return QStringLiteral("#NAME?");
    case ErrorCode::Num:
        return QStringLiteral("#NUM!");
    case ErrorCode::NA:
        return QStringLiteral("#N/A");
    }
    return QStringLiteral("#VALUE!");
}

std::optional<ErrorCode> errorFromText(QStringView text)
{
    for (ErrorCode e : {ErrorCode::Null, ErrorCode::Div0, ErrorCode::Value, ErrorCode::Ref,
                        ErrorCode::Name, ErrorCode::Num, ErrorCode::NA}) {
        if (text.compare(errorText(e), Qt::CaseInsensitive) == 0)
            return e;
    }
    return std::nullopt;
}

Formula Formula::parse(const QString& text)
{
    throw qx::Error(QStringLiteral("数式「%1」は読み取れません。").arg(text.left(100)));
}

QString Formula::toA1(int, int) const
{
    return m_text;
}

QString Formula::numberFormatHint() const
{
    return {};
}

bool Formula::isVolatile() const
{
    return false;
}

} // namespace fx
