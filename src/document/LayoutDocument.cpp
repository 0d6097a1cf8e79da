// The shape of the layout document's field grid, and a document over plain values.
#include "LayoutDocument.h"

namespace doc {

QStringList headerCaptions()
{
    return {QStringLiteral("ファイル名"),     QStringLiteral("ファイルID"),
            QStringLiteral("レコードサイズ"), QStringLiteral("作成者"),
            QStringLiteral("作成日"),         QStringLiteral("最終変更日"),
            QStringLiteral("バージョン")};
}

QStringList fieldHeads()
{
    return {QStringLiteral("グループ"),     QStringLiteral("KEY"),
            QStringLiteral("フィールド名"), QStringLiteral("フィールドID"),
            QStringLiteral("タイプ"),       QStringLiteral("サイズ")};
}

QString typeListText()
{
    return QStringLiteral("Boolen\tDate\tDouble\tInteger\tLong\tSingle\tMemo\tText\tVariant");
}

void configureFieldGrid(grid::GridModel& model)
{
    const QStringList heads = fieldHeads();
    for (int c = 1; c <= FieldColumns; ++c)
        model.setHeadText(c, heads[c - 1]);
    model.setColumnKind(ColKey, grid::CellKind::CheckBox);
    model.setColumnKind(ColType, grid::CellKind::List);
    model.setTypeList(ColType, typeListText());
    model.setColumnKind(ColSize, grid::CellKind::Integer);
    model.setColumnWidth(ColGroup, 16.87);
    model.setColumnWidth(ColKey, 8);
    model.setColumnWidth(ColName, 19.5);
    model.setColumnWidth(ColId, 16.37);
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
