// What every workbook writer checks of a sheet before it writes it.
#include "WriterChecks.h"

#include "QxError.h"

namespace wb {

QString headerFooterText(const QString& left, const QString& centre, const QString& right,
                         const QString& what)
{
    QString text;
    if (!left.isEmpty())
        text += QStringLiteral("&L") + left;
    if (!centre.isEmpty())
        text += QStringLiteral("&C") + centre;
    if (!right.isEmpty())
        text += QStringLiteral("&R") + right;
    if (text.size() > 255) {
        throw qx::Error(
            QStringLiteral("%1の文字列が 255 文字を超えているため保存できません。").arg(what));
    }
    return text;
}

} // namespace wb
