// Painting a sheet's pages: fills, then borders, then the cells' values.
#include "SheetRenderer.h"

#include "Palette.h"
#include "SheetPainting.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace render {

namespace {

// Line widths in points of the sheet for the object model's weights (1, 2 and 3 pixels at
// 96 dpi; a hairline half a pixel).
double lineWidth(wb::BorderWeight weight)
{
    switch (weight) {
    case wb::BorderWeight::Hairline:
        return 0.375;
    case wb::BorderWeight::Medium:
        return 1.5;
    case wb::BorderWeight::Thick:
        return 2.25;
    case wb::BorderWeight::Thin:
        break;
    }
    return 0.75;
}

LineKind lineKindOf(const wb::Border& border)
{
    LineKind kind;
    kind.border = border;
    QPen& pen = kind.pen;
    pen.setColor(paletteColor(border.colorIndex));
    pen.setWidthF(lineWidth(border.weight));
    // Square caps close the corners where a horizontal and a vertical line meet.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (border.lineStyle) {
    case wb::LineStyle::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case wb::LineStyle::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case wb::LineStyle::DashDot:
    case wb::LineStyle::SlantDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case wb::LineStyle::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    case wb::LineStyle::Double: // two thin lines a line's width apart on either side of the edge
        kind.isDouble = true;
        pen.setWidthF(0.5);
        break;
    case wb::LineStyle::Continuous:
    case wb::LineStyle::None:
        break;
    }
    if (pen.style() != Qt::SolidLine)
        pen.setCapStyle(Qt::FlatCap);
    return kind;
}

} // namespace

SheetRenderer::Impl::Impl(const wb::SheetContent& s)
    : sheet(s), rowViews(s.rowViewCount()), geometry(s),
      layout(layOutPages(geometry, s.pageSetup(), printedCells(s))), merges(s.mergedAreas())
{
    std::sort(merges.begin(), merges.end(), [](const wb::CellRect& a, const wb::CellRect& b) {
        return std::tie(a.top, a.left) < std::tie(b.top, b.left);
    });
    styles.resize(std::size_t(std::max(1, s.formatCount())));
    for (int id = 0; id < s.formatCount(); ++id) {
        const wb::CellFormat& f = s.format(id);
        Style& style = styles[std::size_t(id)];
        if (f.interior.pattern != wb::Pattern::None)
            style.fill = paletteColor(f.interior.colorIndex, Qt::white);
        style.left = lineKind(f.left);
        style.top = lineKind(f.top);
        style.bottom = lineKind(f.bottom);
        style.right = lineKind(f.right);
        style.diagonalDown = lineKind(f.diagonalDown);
        style.diagonalUp = lineKind(f.diagonalUp);
        style.textColor = paletteColor(f.font.colorIndex);
    }
}

int SheetRenderer::Impl::lineKind(const wb::Border& border)
{
    if (!border.visible())
        return 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].border == border)
            return int(i) + 1;
    }
    lines.push_back(lineKindOf(border));
    return int(lines.size());
}

int SheetRenderer::Impl::fontOf(int formatId)
{
    Style& style = styles[std::size_t(formatId)];
    if (style.font < 0)
        style.font = shaper.font(sheet.format(formatId).font);
    return style.font;
}

const ShownValue& SheetRenderer::Impl::shownOf(const wb::CellValue& value, int formatId)
{
    using Kind = wb::CellValue::Kind;
    const Kind kind = value.kind == Kind::Formula ? value.result : value.kind;
    ShownKey key{formatId, kind, 0.0, QString(), 0};
    if (kind == Kind::Number || kind == Kind::Boolean)
        key.number = value.number;
    else if (kind == Kind::Text)
        key.text = value.text;
    else if (kind == Kind::Error)
        key.error = int(value.error);
    auto found = shownValues.find(key);
    if (found == shownValues.end())
        found =
            shownValues.emplace(key, shownValue(value, sheet.format(formatId).numberFormat)).first;
    return found->second;
}

PageCells SheetRenderer::Impl::cellsOf(const PrintedPage& printed) const
{
    const wb::CellRect& r = printed.cells;
    PageCells page;
    page.r0 = r.top;
    page.c0 = r.left;
    page.rows = r.rows();
    page.columns = r.columns();
    page.xs.resize(std::size_t(page.columns + 1));
    page.ys.resize(std::size_t(page.rows + 1));
    for (int j = 0; j < page.columns; ++j)
        page.xs[std::size_t(j + 1)] = page.xs[std::size_t(j)] + geometry.columnWidth(r.left + j);
    for (int i = 0; i < page.rows; ++i)
        page.ys[std::size_t(i + 1)] = page.ys[std::size_t(i)] + geometry.rowHeight(r.top + i);

    page.views.reserve(std::size_t(page.rows));
    page.ids.resize(std::size_t(page.rows * page.columns));
    for (int i = 0; i < page.rows; ++i) {
        const wb::SheetContent::RowView view = rowView(r.top + i);
        page.views.push_back(view);
        for (int j = 0; j < page.columns; ++j)
            page.ids[std::size_t(i * page.columns + j)] = formatAt(view, r.left + j);
    }

    page.owner.assign(std::size_t(page.rows * page.columns), -1);
    for (const wb::CellRect& a : merges) {
        if (a.top > r.bottom)
            break;
        if (a.bottom < r.top || a.right < r.left || a.left > r.right)
            continue;
        const int index = int(page.areas.size());
        page.areas.push_back(a);
        for (int row = std::max(a.top, r.top); row <= std::min(a.bottom, r.bottom); ++row) {
            for (int column = std::max(a.left, r.left); column <= std::min(a.right, r.right);
                 ++column)
                page.owner[std::size_t((row - r.top) * page.columns + column - r.left)] = index;
        }
    }
    return page;
}

void SheetRenderer::Impl::paintFills(QPainter& painter, const PageCells& page) const
{
    std::map<QRgb, QList<QRectF>> rects;
    const QRectF all = page.all();
    // A merged area shows the fill of its top-left cell.
    for (const wb::CellRect& a : page.areas) {
        const int id = formatAt(rowView(a.top), a.left);
        const QColor& fill = styles[std::size_t(id)].fill;
        if (fill.isValid())
            rects[fill.rgba()].append(rectOnPage(page, a).intersected(all));
    }
    // Other cells in runs of one colour along each row.
    for (int i = 0; i < page.rows; ++i) {
        int j = 0;
        while (j < page.columns) {
            const QColor& fill = styles[std::size_t(page.id(i, j))].fill;
            if (page.area(i, j) >= 0 || !fill.isValid()) {
                ++j;
                continue;
            }
            int end = j + 1;
            while (end < page.columns && page.area(i, end) < 0 &&
                   styles[std::size_t(page.id(i, end))].fill == fill)
                ++end;
            rects[fill.rgba()].append(
                QRectF(page.xs[std::size_t(j)], page.ys[std::size_t(i)],
                       page.xs[std::size_t(end)] - page.xs[std::size_t(j)],
                       page.ys[std::size_t(i + 1)] - page.ys[std::size_t(i)]));
            j = end;
        }
    }
    painter.setPen(Qt::NoPen);
    for (const auto& [rgb, list] : rects) {
        painter.setBrush(QColor::fromRgba(rgb));
        painter.drawRects(list.constData(), int(list.size()));
    }
    painter.setBrush(Qt::NoBrush);
}

// The border lines of a page gathered by line kind, so that each kind is drawn with one pen;
// a double line is two lines 1.5 points apart.
struct SheetRenderer::Impl::BorderLines {
    const std::vector<LineKind>& lines;
    std::map<int, QList<QLineF>> byKind;

    void add(int kind, QLineF line, bool horizontal)
    {
        if (lines[std::size_t(kind - 1)].isDouble) {
            const QPointF apart = horizontal ? QPointF(0.0, 0.75) : QPointF(0.75, 0.0);
            byKind[kind].append(line.translated(-apart));
            byKind[kind].append(line.translated(apart));
        } else {
            byKind[kind].append(line);
        }
    }
};

// The line between cells (i1, j1) and (i2, j2) is none inside a merged area.
static bool inOneArea(const PageCells& page, int i1, int j1, int i2, int j2)
{
    const int a = page.area(i1, j1);
    return a >= 0 && a == page.area(i2, j2);
}

// Horizontal edges: the line between rows i - 1 and i, joined along the row where it runs on
// unchanged.
void SheetRenderer::Impl::addHorizontalEdges(const PageCells& page, BorderLines& out) const
{
    for (int i = 0; i <= page.rows; ++i) {
        auto kindAt = [&](int j) {
            if (i > 0 && i < page.rows && inOneArea(page, i - 1, j, i, j))
                return 0;
            int kind = i > 0 ? styleAt(page, i - 1, j).bottom : 0;
            if (kind == 0 && i < page.rows)
                kind = styleAt(page, i, j).top;
            return kind;
        };
        const double y = page.ys[std::size_t(i)];
        int j = 0;
        while (j < page.columns) {
            const int kind = kindAt(j);
            int end = j + 1;
            while (end < page.columns && kindAt(end) == kind)
                ++end;
            if (kind != 0)
                out.add(kind, QLineF(page.xs[std::size_t(j)], y, page.xs[std::size_t(end)], y),
                        true);
            j = end;
        }
    }
}

// Vertical edges likewise, joined down the column.
void SheetRenderer::Impl::addVerticalEdges(const PageCells& page, BorderLines& out) const
{
    for (int j = 0; j <= page.columns; ++j) {
        auto kindAt = [&](int i) {
            if (j > 0 && j < page.columns && inOneArea(page, i, j - 1, i, j))
                return 0;
            int kind = j > 0 ? styleAt(page, i, j - 1).right : 0;
            if (kind == 0 && j < page.columns)
                kind = styleAt(page, i, j).left;
            return kind;
        };
        const double x = page.xs[std::size_t(j)];
        int i = 0;
        while (i < page.rows) {
            const int kind = kindAt(i);
            int end = i + 1;
            while (end < page.rows && kindAt(end) == kind)
                ++end;
            if (kind != 0)
                out.add(kind, QLineF(x, page.ys[std::size_t(i)], x, page.ys[std::size_t(end)]),
                        false);
            i = end;
        }
    }
}

// Diagonals, across a cell or across a whole merged area from its top-left cell's format.
void SheetRenderer::Impl::addDiagonals(const PageCells& page, BorderLines& out) const
{
    auto addBoth = [&](const Style& s, const QRectF& r) {
        if (s.diagonalDown)
            out.add(s.diagonalDown, QLineF(r.topLeft(), r.bottomRight()), true);
        if (s.diagonalUp)
            out.add(s.diagonalUp, QLineF(r.bottomLeft(), r.topRight()), true);
    };
    for (int i = 0; i < page.rows; ++i) {
        for (int j = 0; j < page.columns; ++j) {
            if (page.area(i, j) < 0)
                addBoth(styleAt(page, i, j), page.cell(i, j));
        }
    }
    for (const wb::CellRect& a : page.areas)
        addBoth(styles[std::size_t(formatAt(rowView(a.top), a.left))], rectOnPage(page, a));
}

void SheetRenderer::Impl::paintBorders(QPainter& painter, const PageCells& page) const
{
    BorderLines found{lines, {}};
    addHorizontalEdges(page, found);
    addVerticalEdges(page, found);
    addDiagonals(page, found);
    painter.setBrush(Qt::NoBrush);
    for (const auto& [kind, list] : found.byKind) {
        painter.setPen(lines[std::size_t(kind - 1)].pen);
        painter.drawLines(list.constData(), int(list.size()));
    }
}

void SheetRenderer::Impl::paintValues(QPainter& painter, const PageCells& page)
{
    const int c1 = page.c0 + page.columns - 1;
    for (int i = 0; i < page.rows; ++i) {
        const wb::SheetContent::RowView& view = page.views[std::size_t(i)];
        const auto end = view.values.end();
        auto it = std::lower_bound(view.values.begin(), end, page.c0,
                                   [](const auto& v, int c) { return v.first < c; });
        for (; it != end && it->first <= c1; ++it) {
            const int j = it->first - page.c0;
            const int a = page.area(i, j);
            if (a >= 0) {
                const wb::CellRect& r = page.areas[std::size_t(a)];
                // Only a merged area's top-left cell shows a value, across the whole area.
                if (r.top != page.r0 + i || r.left != it->first)
                    continue;
                paintValue(page, it->second, page.id(i, j), rectOnPage(page, r), i, j, true,
                           nullptr);
            } else {
                paintValue(page, it->second, page.id(i, j), page.cell(i, j), i, j, false, nullptr);
            }
        }
    }
    // Merged areas that begin on an earlier page show their part of the value, clipped to
    // this page.
    const QRectF all = page.all();
    for (const wb::CellRect& r : page.areas) {
        if (r.top >= page.r0 && r.left >= page.c0)
            continue;
        const wb::SheetContent::RowView view = rowView(r.top);
        if (const wb::CellValue* value = valueAt(view, r.left))
            paintValue(page, *value, formatAt(view, r.left), rectOnPage(page, r), 0, 0, true, &all);
    }
    batches.draw(painter);
    for (const auto& [line, pen] : decorations) {
        painter.setPen(pen);
        painter.drawLine(line);
    }
    decorations.clear();
}

SheetRenderer::SheetRenderer(const wb::SheetContent& sheet) : d(std::make_unique<Impl>(sheet)) {}

SheetRenderer::~SheetRenderer() = default;

const PageLayout& SheetRenderer::layout() const
{
    return d->layout;
}

int SheetRenderer::pageCount() const
{
    return int(d->layout.pages.size());
}

QPageLayout SheetRenderer::pageLayout() const
{
    return QPageLayout(QPageSize(d->layout.paperId),
                       d->layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QPageLayout SheetRenderer::pageSetupLayout() const
{
    const PageLayout& l = d->layout;
    const QMarginsF margins(l.printable.left(), l.printable.top(),
                            l.paper.width() - l.printable.right(),
                            l.paper.height() - l.printable.bottom());
    QPageLayout paper = pageLayout();
    paper.setMode(QPageLayout::FullPageMode);
    paper.setMargins(margins);
    return paper;
}

QRectF SheetRenderer::cellRect(int page, int row, int column) const
{
    const PrintedPage& p = d->layout.pages.at(std::size_t(page));
    wb::CellRect cells{row, column, row, column};
    for (const wb::CellRect& a : d->merges) {
        if (a.top == row && a.left == column)
            cells = a;
    }
    PageCells origin;
    origin.r0 = p.cells.top;
    origin.c0 = p.cells.left;
    const QRectF r = d->rectOnPage(origin, cells);
    const double s = d->layout.scale;
    return QRectF(p.origin.x() + r.x() * s, p.origin.y() + r.y() * s, r.width() * s,
                  r.height() * s);
}

void SheetRenderer::paintPage(QPainter& painter, int page)
{
    const PrintedPage& printed = d->layout.pages.at(std::size_t(page));
    const PageCells cells = d->cellsOf(printed);
    painter.save();
    painter.translate(printed.origin);
    painter.scale(d->layout.scale, d->layout.scale);
    d->paintFills(painter, cells);
    d->paintBorders(painter, cells);
    d->paintValues(painter, cells);
    painter.restore();
}

void paintPageOnPaper(QPainter& painter, SheetRenderer& renderer, int page, const QSizeF& paper)
{
    const QSizeF sheetPaper = renderer.layout().paper;
    painter.save();
    if (std::abs(paper.width() - sheetPaper.width()) > 1 ||
        std::abs(paper.height() - sheetPaper.height()) > 1) {
        const double fit =
            std::min(paper.width() / sheetPaper.width(), paper.height() / sheetPaper.height());
        painter.translate((paper.width() - fit * sheetPaper.width()) / 2,
                          (paper.height() - fit * sheetPaper.height()) / 2);
        painter.scale(fit, fit);
    }
    renderer.paintPage(painter, page);
    painter.restore();
}

bool paintPages(QPagedPaintDevice& device, SheetRenderer& renderer, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double x = device.logicalDpiX() / 72.0;
    const double y = device.logicalDpiY() / 72.0;
    const QSizeF devicePaper = device.pageLayout().fullRectPoints().size();
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            return false;
        painter.resetTransform();
        painter.scale(x, y);
        paintPageOnPaper(painter, renderer, page, devicePaper);
    }
    return painter.end();
}

} // namespace render
