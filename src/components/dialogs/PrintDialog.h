// Printing behind a small interface: a print preview of our own and Qt's print dialog
// (QtPrintDialog), or a stand-in that records what it was asked to show and print
// (ScriptedPrintDialog).
#pragma once

#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace dialogs {

// The pages to show or print.
struct PrintJob {
    QString documentName; // what the print queue shows
    // The paper, its orientation and the sheet's margins (what a page setup shows), in full-page
    // mode: the pages bring their margins with them.
    QPageLayout pageLayout;
    int pageCount = 0;
    // Paints the pages first to last (from 0) on a device whose pages have pageLayout, with the
    // paper's top-left corner as the origin; false when the device cannot be painted on.
    std::function<bool(QPagedPaintDevice& device, int first, int last)> paint;
    // Paints one page (from 0) on a painter whose coordinates are points from the top-left
    // corner of a paper `paper` points in size, the page whole on it: what the preview shows
    // of a page, painted only when the page comes into view.
    std::function<void(QPainter& painter, int page, const QSizeF& paper)> paintPage;
};

class PrintDialog {
public:
    virtual ~PrintDialog();
    // Shows the pages in a print preview and returns when it is closed.
    virtual void preview(const PrintJob& job) = 0;
    // Asks for the printer and the pages to print, with the job's paper preselected, then
    // prints them. False when the user cancelled; throws qx::Error when printing failed.
    virtual bool print(const PrintJob& job) = 0;
};

} // namespace dialogs
