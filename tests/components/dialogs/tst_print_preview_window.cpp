// The print preview window on a document of 110 pages, each marked with its number as a black
// bar of that many units (offscreen platform): which page the view shows after each key, that it
// paints only the pages that came into view, zoom, and 印刷 from it.
#include "ModalAnswer.h"
#include "PreviewPages.h"
#include "PrintPreview.h"
#include "QxError.h"

#include <QAction>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include <set>

using dialogs::PreviewPages;
using dialogs::PrintPreview;

namespace {

constexpr int Pages = 110;
constexpr double Units = 150; // bar units across the paper

dialogs::PrintJob markedJob()
{
    dialogs::PrintJob job;
    job.documentName = QStringLiteral("受注");
    job.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    job.pageCount = Pages;
    job.paintPage = [](QPainter& painter, int page, const QSizeF& paper) {
        const double unit = paper.width() / Units;
        painter.fillRect(
            QRectF(paper.width() / 10, paper.height() / 3, (page + 1) * unit, paper.height() / 4),
            Qt::black);
    };
    return job;
}

// The number of the page in view: the one whose paper (white) takes the view's middle line,
// read from its bar.
int pageShown(PrintPreview& preview)
{
    const QImage image =
        preview.findChild<QScrollArea*>()->viewport()->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
    const int y = image.height() / 2;
    int left = -1, right = -1, inkLeft = -1, inkRight = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (p == qRgb(255, 255, 255) || qGray(p) < 60) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    // The bar is at the paper's third to seven twelfths, down: look along its middle.
    int top = 0;
    while (top < image.height() && image.pixel((left + right) / 2, top) != qRgb(255, 255, 255))
        ++top;
    const int barY = top + int((right - left) * 595.0 / 842 * 0.45);
    for (int x = left; x <= right && barY < image.height(); ++x)
        if (qGray(image.pixel(x, barY)) < 60) {
            inkLeft = inkLeft < 0 ? x : inkLeft;
            inkRight = x;
        }
    if (left < 0 || inkLeft < 0)
        return 0;
    return int(std::lround((inkRight - inkLeft + 1) * Units / (right - left + 1)));
}

struct Window {
    QPrinter printer{QPrinter::HighResolution};
    dialogs::PrintJob job = markedJob();
    int printed = 0;
    std::function<bool(QPrinter&)> print = [this](QPrinter&) { return ++printed, true; };
    PrintPreview preview{printer, job, [this](QPrinter& p) { return print(p); }};

    explicit Window(bool shown = true)
    {
        printer.setPageLayout(job.pageLayout);
        printer.setFullPage(true);
        preview.setOrientation(QPageLayout::Landscape);
        preview.resize(1000, 720);
        preview.fitPage();
        if (!shown)
            return;
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
    }
    std::set<int> painted() const
    {
        const auto& pages = preview.findChild<PreviewPages*>()->paintedPages();
        return {pages.begin(), pages.end()};
    }
    void key(QKeySequence keys) { QTest::keySequence(&preview, keys); }
};

} // namespace

class TestPrintPreviewWindow : public QObject {
    Q_OBJECT
private slots:
    void keysGoToThePagesAndOnlyThoseArePainted()
    {
        Window w;
        QCOMPARE(pageShown(w.preview), 1);
        QCOMPARE(w.preview.currentPage(), 1);
        QCOMPARE(w.painted(), std::set<int>{0});
        // The keys go to the pages from the start, not to the tool bar's first button.
        QCOMPARE(QApplication::focusWidget(), w.preview.findChild<QScrollArea*>());

        struct Step {
            QKeySequence keys;
            int page;
        };
        for (const Step& step :
             {Step{Qt::Key_PageDown, 2}, Step{Qt::Key_PageDown, 3}, Step{Qt::Key_PageUp, 2},
              Step{Qt::Key_End, Pages}, Step{Qt::Key_PageDown, Pages},
              Step{Qt::Key_PageUp, Pages - 1}, Step{Qt::Key_Home, 1}, Step{Qt::Key_PageUp, 1}}) {
            w.key(step.keys);
            QTest::qWait(1);
            QCOMPARE(w.preview.currentPage(), step.page);
            QCOMPARE(w.preview.findChild<QSpinBox*>()->value(), step.page);
            QCOMPARE(pageShown(w.preview), step.page);
        }
        // Every page seen once, kept: none painted twice, none that was never in view.
        const auto& order = w.preview.findChild<PreviewPages*>()->paintedPages();
        QString seen;
        for (int page : order)
            seen += QString::number(page) + QLatin1Char(' ');
        QVERIFY2(w.painted() == (std::set<int>{0, 1, 2, Pages - 2, Pages - 1}), qPrintable(seen));
        QCOMPARE(order.size(), std::size_t(5));

        // A page number typed into the page box.
        auto* box = w.preview.findChild<QSpinBox*>();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("57"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w.preview.currentPage(), 57);
        QCOMPARE(pageShown(w.preview), 57);
        // The keys still page with the focus in the box.
        w.key(Qt::Key_PageDown);
        QCOMPARE(pageShown(w.preview), 58);
    }

    void scrollingFollowsThePageShown()
    {
        Window w;
        w.preview.fitWidth(); // more than one page in view
        auto* area = w.preview.findChild<QScrollArea*>();
        const QRect page40 = w.preview.findChild<PreviewPages*>()->pageRect(39);
        area->verticalScrollBar()->setValue(page40.top());
        QCOMPARE(w.preview.currentPage(), 40);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QCOMPARE(w.preview.currentPage(), Pages);
        // Never a page that did not come into view: 3 to 38 were scrolled over, not shown.
        for (int page : w.painted())
            QVERIFY2(page < 2 || (page >= 38 && page <= 40) || page >= Pages - 3,
                     qPrintable(QString::number(page)));
    }

    void zoomKeysKeepThePage()
    {
        Window w;
        w.preview.setCurrentPage(30);
        w.preview.setZoomPercent(100);
        const double before = w.preview.zoomPercent();
        QCOMPARE(std::lround(before), 100L);
        w.key(QKeySequence::ZoomIn);
        QVERIFY(std::abs(w.preview.zoomPercent() - 125) < 0.5);
        w.key(QKeySequence(QStringLiteral("Ctrl+-")));
        w.key(QKeySequence(QStringLiteral("Ctrl+-")));
        QVERIFY(std::abs(w.preview.zoomPercent() - 80) < 0.5);
        QCOMPARE(w.preview.currentPage(), 30);
        // Ctrl and the wheel: a step up zooms in.
        QWidget* viewport = w.preview.findChild<QScrollArea*>()->viewport();
        QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
        QVERIFY(std::abs(w.preview.zoomPercent() - 100) < 0.5);
        QCOMPARE(w.preview.currentPage(), 30);
        // Far beyond the largest zoom: held at 400 %.
        w.preview.setZoomPercent(5000);
        QVERIFY(std::abs(w.preview.zoomPercent() - 400) < 0.5);
        // A page too large for an image is painted into the window, each time it is shown:
        // the bar of page 30 across the middle of the view, at its left end.
        auto* pages = w.preview.findChild<PreviewPages*>();
        auto* area = w.preview.findChild<QScrollArea*>();
        const QRect page30 = pages->pageRect(29);
        area->verticalScrollBar()->setValue(page30.top() + page30.height() * 45 / 100 -
                                            area->viewport()->height() / 2);
        const auto paintsBefore = pages->paintedPages().size();
        for (int shown = 0; shown < 2; ++shown) {
            const QImage view = area->viewport()->grab().toImage();
            const int y = view.height() / 2;
            const int barLeft = page30.left() + page30.width() / 10;
            QCOMPARE(view.pixel(barLeft - 20, y), qRgb(255, 255, 255));
            QVERIFY(qGray(view.pixel(barLeft + 20, y)) < 60);
        }
        QVERIFY(pages->paintedPages().size() >= paintsBefore + 2);
        QCOMPARE(pages->paintedPages().back(), 29);
        w.preview.fitPage();
        w.key(Qt::Key_PageUp);
        QCOMPARE(pageShown(w.preview), 29);
    }

    void printCommandPrintsAndCloses()
    {
        {
            Window w(false);
            const ModalAnswer answer([](QWidget* dialog) {
                dialog->findChild<QAction*>(QStringLiteral("Act_Print"))->trigger();
            });
            QCOMPARE(w.preview.exec(), int(QDialog::Accepted));
            QX_VERIFY_ANSWERED(answer);
            QCOMPARE(w.printed, 1);
        }
        {
            // A failure closes the preview and comes out of exec() for the caller to show.
            Window w(false);
            w.print = [](QPrinter&) -> bool { throw qx::Error(QStringLiteral("印刷できません")); };
            const ModalAnswer answer([](QWidget* dialog) {
                dialog->findChild<QAction*>(QStringLiteral("Act_Print"))->trigger();
            });
            QVERIFY_THROWS_EXCEPTION(qx::Error, w.preview.exec());
            QX_VERIFY_ANSWERED(answer);
        }
    }
};

QTEST_MAIN(TestPrintPreviewWindow)
#include "tst_print_preview_window.moc"
