// Print preview and printing through QPrinter: the job's paper and orientation preselected, the
// pages painted on the printer's full page.
#include "QtPrintDialog.h"

#include "QxError.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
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

// Qt's page setup dialog works on a system printer only; with none (printing to a file) its
// button would do nothing but complain on stderr.
void hidePageSetupWithoutPrinter(QPrintPreviewDialog& dialog, const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::NativeFormat)
        return;
    const QString pageSetup = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
    for (QAction* action : dialog.findChildren<QAction*>())
        if (action->text() == pageSetup)
            action->setVisible(false);
}

// The wait cursor while pages are painted: a preview of the largest layout's 110 pages takes
// about a second.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    void release()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

QtPrintDialog::QtPrintDialog(QWidget* parent) : m_parent(parent) {}

void QtPrintDialog::preview(const PrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, job);
    QPrintPreviewDialog dialog(&printer, m_parent.data());
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    hidePageSetupWithoutPrinter(dialog, printer);
    if (m_parent)
        dialog.resize(m_parent->size() * 1.2);
    // The dialog paints every page before it shows itself.
    WaitCursor wait;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&job, &wait](QPrinter* target) {
                         job.paint(*target, 0, job.pageCount - 1);
                         wait.release();
                     });
    dialog.exec();
}

bool QtPrintDialog::print(const PrintJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, job);
    QPrintDialog dialog(&printer, m_parent.data());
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

} // namespace dialogs
