// The status line's texts, from the field list that the generation run reads.
#include "StatusLine.h"

#include "FieldCells.h"
#include "LayoutDocument.h"
#include "LayoutFields.h"
#include "NumberReading.h"
#include "QxError.h"
#include "TypedInput.h"

#include <optional>

namespace editor {

namespace {

// The header's record size as the sheet shows it, when that is a plain number.
std::optional<double> recordSize(const QString& text)
{
    try {
        const wb::TypedValue typed = wb::readTypedInput(text);
        // A number, grouped or not; not a date, a time or a percentage.
        if (typed.value.kind == wb::CellValue::Kind::Number && !typed.isDateTime &&
            !typed.numberFormat.contains(QLatin1Char('%')))
            return typed.value.number;
    } catch (const qx::Error&) {
        // longer than a cell holds: no number
    }
    return std::nullopt;
}

QString red(const QString& text)
{
    return QStringLiteral("<span style=\"color:#c00000\">%1</span>").arg(text.toHtmlEscaped());
}

} // namespace

QStringList formProblems(const grid::GridModel& fieldGrid)
{
    QStringList problems;
    for (int row = 1; row <= doc::FieldRows; ++row) {
        const QString form = fieldGrid.cellText(row, doc::ColForm);
        if (form.isEmpty())
            continue;
        const repr::FieldCheck check =
            doc::formCheck(row, form, fieldGrid.cellText(row, doc::ColType),
                           fieldGrid.cellText(row, doc::ColSize));
        if (!check.ok())
            problems << check.message;
    }
    return problems;
}

StatusLine statusLine(const grid::GridModel& fieldGrid, const QString& recordSizeText)
{
    StatusLine line;
    const QStringList problems = formProblems(fieldGrid);
    if (!problems.isEmpty())
        line.form =
            problems.size() == 1
                ? problems.first()
                : QStringLiteral("%1（ほか %2 行）").arg(problems.first()).arg(problems.size() - 1);
    const sheet::LayoutFieldList list = sheet::readLayoutFields(fieldGrid);
    if (list.error) {
        line.refusal = list.error->message;
        return line;
    }
    line.summary = QStringLiteral("%1 項目 / %2 バイト")
                       .arg(static_cast<qsizetype>(list.fields.size()))
                       .arg(list.Rec_Total);
    if (const std::optional<double> size = recordSize(recordSizeText);
        size && *size != list.Rec_Total)
        line.mismatch =
            QStringLiteral("（レコードサイズ %1 と一致しません）").arg(recordSizeText.trimmed());
    if (list.end) {
        // Rows below the end that hold something; or, with none, a size that is no number at
        // the end itself: that row was meant as a field, and it is not drawn either.
        const QString& size = list.end->sizeText;
        const bool noNumber = !size.trimmed().isEmpty() && !geo::fullValue(size);
        const int from = list.undrawnRows > 0 ? list.firstUndrawnRow : noNumber ? list.end->row : 0;
        if (from > 0)
            line.undrawn = QStringLiteral("行 %1 以降は作図されません（%2）")
                               .arg(from)
                               .arg(sheet::endReason(*list.end));
    }
    return line;
}

QStringList StatusLine::htmlParts() const
{
    QStringList parts;
    if (!summary.isEmpty())
        parts << summary.toHtmlEscaped() + (mismatch.isEmpty() ? QString() : red(mismatch));
    if (!undrawn.isEmpty())
        parts << red(undrawn);
    if (!refusal.isEmpty())
        parts << red(refusal);
    if (!form.isEmpty())
        parts << red(form);
    return parts;
}

QStringList StatusLine::textParts() const
{
    QStringList parts;
    if (!summary.isEmpty())
        parts << summary + mismatch;
    if (!undrawn.isEmpty())
        parts << undrawn;
    if (!refusal.isEmpty())
        parts << refusal;
    if (!form.isEmpty())
        parts << form;
    return parts;
}

QString StatusLine::html() const
{
    return htmlParts().join(QStringLiteral("　"));
}

QString StatusLine::text() const
{
    return textParts().join(QStringLiteral("　"));
}

} // namespace editor
