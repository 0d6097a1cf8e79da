// Reading the field grid into the decoder's fields.
#include "DataLayout.h"

#include "DataSettings.h"
#include "DerivedRepresentation.h"
#include "LayoutFields.h"

namespace data {

namespace {
constexpr int FormColumn = 7; // after サイズ; an older grid holds nothing there
}

DataLayout readDataLayout(const doc::LayoutDocument& document)
{
    const grid::GridModel& grid = document.fieldGrid();
    const sheet::LayoutFieldList list = sheet::readLayoutFields(grid);
    DataLayout layout;
    if (list.error)
        layout.problem = list.error->message;
    for (const sheet::LayoutField& field : list.fields) {
        const QString form = grid.cellText(field.row, FormColumn).trimmed();
        const repr::FieldCheck check = repr::checkField(field.row, form, field.type, field.size);
        const repr::Representation representation =
            check.ok() ? check.value : repr::derive(field.type, field.size);
        layout.fields.push_back(rec::Field{field.id.isEmpty() ? field.name : field.id,
                                           qint64(field.first) - 1, representation});
        layout.columns.push_back(ColumnInfo{field.name, field.id, representation.normalised(),
                                            check.ok() ? QString() : check.message, field.isKey()});
    }
    // The layout's data settings (データ形式); a text this version does not know keeps its
    // default, and the note says so, since the records may then read otherwise than meant.
    std::array<QString, repr::DataSettings::TextCount> texts;
    for (int item = 1; item <= repr::DataSettings::TextCount; ++item)
        texts[size_t(item - 1)] = document.dataSettingText(item);
    QList<int> unknown;
    layout.settings = repr::DataSettings::fromTexts(texts, &unknown);
    if (!unknown.isEmpty() && layout.problem.isEmpty())
        layout.problem = repr::DataSettings::unknownText(texts, unknown.first()) +
                         QStringLiteral("は読めないので、既定の設定で表示します。");
    bool ok = false;
    const qint64 size = document.headerText(doc::HeaderRecSize).trimmed().toLongLong(&ok);
    layout.recordSize = ok && size > 0 ? size : 0;
    return layout;
}

} // namespace data
