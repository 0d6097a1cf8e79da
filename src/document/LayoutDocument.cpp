// The shape of the layout document's field grid, and a document over plain values.
#include "LayoutDocument.h"

#include <utility>

namespace doc {

QStringList headerCaptions()
{
    return {QStringLiteral("ファイル名"),     QStringLiteral("ファイルID"),
            QStringLiteral("レコードサイズ"), QStringLiteral("作成者"),
            QStringLiteral("作成日"),         QStringLiteral("最終変更日"),
            QStringLiteral("バージョン")};
}

namespace {

// An empty 形式 shows what its field is taken as; one not understood, or of another size than
// サイズ, is marked with the status line's message.
grid::CellHint formCellHint(const grid::GridModel& model, int row)
{
    FormHint hint = formHint(row, model.cellText(row, ColForm), model.cellText(row, ColType),
                             model.cellText(row, ColSize));
    return {std::move(hint.placeholder), std::move(hint.problem)};
}

} // namespace

QString LayoutDocument::dataSettingText(int item) const
{
    return item >= 1 && item <= DataSettingCount ? m_dataSettings[size_t(item - 1)] : QString();
}

void LayoutDocument::setDataSettingText(int item, const QString& text)
{
    if (item >= 1 && item <= DataSettingCount)
        m_dataSettings[size_t(item - 1)] = text;
}

void configureFieldGrid(grid::GridModel& model)
{
    const QStringList heads = fieldHeads();
    for (int c = 1; c <= FieldColumns; ++c) {
        model.setHeadText(c, heads[c - 1]);
        model.setColumnKind(c, fieldCellKind(c));
        model.setCellInput(c, {[c](const QString& text) { return fieldCellTakes(c, text); },
                               [c](const QString& text) { return fieldCellText(c, text); }});
    }
    model.setTypeList(ColType, typeListText());
    model.setColumnWidth(ColGroup, 16.87);
    model.setColumnWidth(ColKey, 8);
    model.setColumnWidth(ColName, 19.5);
    model.setColumnWidth(ColId, 16.37);
    model.setCellHints(ColForm, formCellHint);
    model.setColumnWidth(ColForm, 19); // S9(13)V99 COMP-3 whole
}

std::unique_ptr<grid::GridModel> makeFieldGrid()
{
    auto model = std::make_unique<grid::GridModel>(FieldColumns, FieldRows);
    configureFieldGrid(*model);
    return model;
}

std::unique_ptr<grid::GridModel> makeStagingGrid()
{
    return std::make_unique<grid::GridModel>(StagingColumns, StagingRows);
}

PlainLayoutDocument::PlainLayoutDocument() : m_header(HeaderCount), m_grid(makeFieldGrid()) {}

QString PlainLayoutDocument::headerText(int field) const
{
    return field >= 1 && field <= HeaderCount ? m_header[field - 1] : QString();
}

void PlainLayoutDocument::setHeaderText(int field, const QString& text)
{
    if (field >= 1 && field <= HeaderCount)
        m_header[field - 1] = text;
}

} // namespace doc
