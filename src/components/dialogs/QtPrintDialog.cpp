// Print preview and printing through QPrinter: the job's paper and orientation preselected, the
// pages painted on the printer's full page; the preview paints only the pages it shows.
#include "QtPrintDialog.h"

#include "PrintPreview.h"
#include "QxError.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace dialogs {

namespace {

void prepare(QPrinter& printer, const PrintJob& job)
{
    printer.setDocName(job.documentName);
    printer.setPageLayout(job.pageLayout);
    printer.setFullPage(true);
}

// The wait cursor while pages are painted: printing the largest layout's 110 pages takes about
// a second.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Asks for the printer and the pages, then prints them: false when the user cancelled.
bool printOn(QPrinter& printer, const PrintJob& job, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setMinMax(1, std::max(1, job.pageCount));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int first = 0;
    int last = job.pageCount - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() - 1, first, last);
    }
    WaitCursor wait;
    if (!job.paint(printer, first, last) || printer.printerState() == QPrinter::Error)
        throw qx::Error(QStringLiteral("印刷できませんでした。プリンタの設定を確認してください。"));
    return true;
}

} // namespace

QtPrintDialog::QtPrintDialog(QWidget* parent) : m_parent(parent) {}

void QtPrintDialog::preview(const PrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, job);
    PrintPreview dialog(
        printer, job,
        [&job](QPrinter& target) {
            return printOn(target, job, QApplication::activeModalWidget());
        },
        m_parent.data());
    dialog.resize(m_parent ? m_parent->size() * 1.2 : QSize(1000, 720));
    dialog.exec();
}

bool QtPrintDialog::print(const PrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, job);
    return printOn(printer, job, m_parent.data());
}

} // namespace dialogs
