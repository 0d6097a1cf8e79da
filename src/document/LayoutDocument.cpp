// The shape of the layout document's field grid, and a document over plain values.
#include "LayoutDocument.h"

#include "DerivedRepresentation.h"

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
            QStringLiteral("タイプ"),       QStringLiteral("サイズ"),
            QStringLiteral("形式")};
}

QString typeListText()
{
    return QStringLiteral("Boolen\tDate\tDouble\tInteger\tLong\tSingle\tMemo\tText\tVariant");
}

namespace {

// An empty 形式 shows what its field is taken as; one not understood, or of another size than
// サイズ, is marked with the status line's message.
grid::CellHint formHint(const grid::GridModel& model, int row)
{
    const QString form = model.cellText(row, ColForm);
    const QString sizeText = model.cellText(row, ColSize);
    bool isNumber = false;
    const qint64 size = sizeText.trimmed().toLongLong(&isNumber);
    const std::optional<qint64> known = isNumber ? std::optional<qint64>(size) : std::nullopt;
    if (form.trimmed().isEmpty()) {
        if (!isNumber || size <= 0)
            return {};
        return {repr::derive(model.cellText(row, ColType), size).normalised(), {}};
    }
    const repr::FieldCheck check = repr::checkField(row, form, model.cellText(row, ColType), known);
    return {{}, check.message};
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
    model.setColumnKind(ColForm, grid::CellKind::Code);
    model.setCellHints(ColForm, formHint);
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
