// Paints a sheet page by page on a QPainter, as the spreadsheet application prints it: the pages
// of its page setup, the cells' fills, borders and values in their fonts and alignments. It
// reads the sheet through SheetContent's row views, as the file writers do, and serves the PDF
// output, the print preview and printing alike.
#pragma once

#include "PageLayout.h"

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace wb {
class SheetContent;
}

namespace render {

class SheetRenderer {
public:
    // The sheet must stay unchanged while the renderer lives.
    explicit SheetRenderer(const wb::SheetContent& sheet);
    ~SheetRenderer();
    SheetRenderer(const SheetRenderer&) = delete;
    SheetRenderer& operator=(const SheetRenderer&) = delete;

    const PageLayout& layout() const;
    int pageCount() const;
    // The paper and its orientation with no margins of its own, for a QPdfWriter or a QPrinter:
    // the pages bring their margins with them.
    QPageLayout pageLayout() const;
    // The same paper with the sheet's margins, in full-page mode (the painter's origin stays the
    // paper's corner): what a printer's page setup shows.
    QPageLayout pageSetupLayout() const;

    // Where a cell, or the merged area it starts, lies on the paper of a page, in points; the
    // rectangle may reach beyond the page's cells.
    QRectF cellRect(int page, int row, int column) const;

    // Paints page `page` (from 0). The painter's coordinates are points from the top-left
    // corner of the paper.
    void paintPage(QPainter& painter, int page);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Paints page `page` (from 0) on a painter whose coordinates are points from the top-left corner
// of a paper `paper` points in size. A paper other than the sheet's (a preview or a printer
// turned to portrait) gets the page whole, shrunk to fit and centred.
void paintPageOnPaper(QPainter& painter, SheetRenderer& renderer, int page, const QSizeF& paper);

// Paints the pages first to last (from 0) on a paged device, a QPdfWriter or a QPrinter, one
// page of the sheet on each of its pages. The device's pages have the renderer's page layout,
// with its top-left corner as the origin (a printer's full page). A device whose paper differs
// (a preview or a printer turned to portrait) gets each page whole, shrunk to fit and centred.
// False when the device cannot be painted on.
bool paintPages(QPagedPaintDevice& device, SheetRenderer& renderer, int first, int last);

} // namespace render
