// The layout document's content as plain values.
#include "DocumentContent.h"

namespace doc {

DocumentContent::DocumentContent() : m_cells(static_cast<size_t>(FieldRows * FieldColumns)) {}

DocumentContent DocumentContent::of(const LayoutDocument& document)
{
    DocumentContent content;
    for (int f = 1; f <= HeaderCount; ++f)
        content.m_header[static_cast<size_t>(f - 1)] = document.headerText(f);
    for (int i = 1; i <= DataSettingCount; ++i)
        content.m_dataSettings[static_cast<size_t>(i - 1)] = document.dataSettingText(i);
    const grid::GridModel& g = document.fieldGrid();
    for (int r = 1; r <= FieldRows; ++r)
        for (int c = 1; c <= FieldColumns; ++c)
            content.m_cells[at(r, c)] = g.cellText(r, c);
    return content;
}

QString DocumentContent::header(int field) const
{
    return field >= 1 && field <= HeaderCount ? m_header[static_cast<size_t>(field - 1)]
                                              : QString();
}

void DocumentContent::setHeader(int field, const QString& text)
{
    if (field >= 1 && field <= HeaderCount)
        m_header[static_cast<size_t>(field - 1)] = text;
}

QString DocumentContent::dataSetting(int item) const
{
    return item >= 1 && item <= DataSettingCount ? m_dataSettings[static_cast<size_t>(item - 1)]
                                                 : QString();
}

void DocumentContent::setDataSetting(int item, const QString& text)
{
    if (item >= 1 && item <= DataSettingCount)
        m_dataSettings[static_cast<size_t>(item - 1)] = text;
}

QString DocumentContent::cell(int row, int column) const
{
    return inGrid(row, column) ? m_cells[at(row, column)] : QString();
}

void DocumentContent::setCell(int row, int column, const QString& text)
{
    if (inGrid(row, column))
        m_cells[at(row, column)] = text;
}

void DocumentContent::writeTo(LayoutDocument& document) const
{
    for (int f = 1; f <= HeaderCount; ++f)
        if (document.headerText(f) != m_header[static_cast<size_t>(f - 1)])
            document.setHeaderText(f, m_header[static_cast<size_t>(f - 1)]);
    for (int i = 1; i <= DataSettingCount; ++i)
        document.setDataSettingText(i, m_dataSettings[static_cast<size_t>(i - 1)]);
    grid::GridModel& g = document.fieldGrid();
    const bool redraw = g.reDraw();
    g.setReDraw(false);
    for (int r = 1; r <= FieldRows; ++r)
        for (int c = 1; c <= FieldColumns; ++c)
            g.setCellText(r, c, m_cells[at(r, c)]);
    g.setReDraw(redraw);
}

} // namespace doc
