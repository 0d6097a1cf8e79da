// SetGpos: the record length and the group spans of the field grid.
#include "RecordGeometry.h"

#include "LayoutDocument.h"
#include "NumberReading.h"
#include "QxError.h"

#include <cmath>

namespace geo {

void RecordGeometry::SetGpos(grid::GridModel& g)
{
    Grp_Pos.fill(GroupSpan{});
    Rec_Total = 0;
    Grp_Pos[0].first = 1;
    int n = 0;
    QString previous;

    for (int r = 1; r <= doc::FieldRows; ++r) {
        g.setCol(doc::ColSize);
        g.setRow(r);
        const QString sizeText = g.text();
        if (leadingValue(sizeText) == 0) {
            Grp_Pos[static_cast<size_t>(n)].last = Rec_Total;
            break;
        }
        const std::optional<double> size = fullValue(sizeText);
        if (!size)
            throw qx::Error(
                QStringLiteral("%1 行目のサイズ「%2」は数値ではありません。").arg(r).arg(sizeText));
        // Fractional and negative sizes would draw fields over each other: refuse them.
        if (*size < 0 || *size != std::floor(*size))
            throw qx::Error(
                QStringLiteral("%1 行目のサイズ「%2」は 0 以上の整数で指定してください。")
                    .arg(r)
                    .arg(sizeText));
        if (*size > MaxRecordLength - Rec_Total)
            throw qx::Error(QStringLiteral("レコード長が %1 バイトを超えています（%2 行目）。")
                                .arg(MaxRecordLength)
                                .arg(r));
        Rec_Total += static_cast<int32_t>(*size);

        g.setCol(doc::ColGroup);
        const QString group = g.text();
        auto& entry = Grp_Pos[static_cast<size_t>(n)];
        if (group.isEmpty() || group != previous) {
            entry.name = group;
            entry.last = Rec_Total;
            ++n;
            Grp_Pos[static_cast<size_t>(n)].first = Rec_Total + 1;
            previous = group;
        } else {
            Grp_Pos[static_cast<size_t>(n - 1)].last = Rec_Total;
            Grp_Pos[static_cast<size_t>(n)].first = Rec_Total + 1;
        }
    }
    Grp_Count = static_cast<int16_t>(n);
}

int RecordGeometry::pageCount() const
{
    return Rec_Total <= 0 ? 1 : pageOf(Rec_Total) + 1;
}

} // namespace geo
