// Qt's own print preview of the layout sheet, opened from the ﾌｧｲﾙ menu: its pages show the whole
// sheet whether the preview is turned to landscape or to portrait (read from the page images it
// shows), its printer carries the sheet's margins, and a page setup that cannot work is not
// offered.
#include "ModalAnswer.h"

#include "F_Main.h"
#include "ScriptedMessageBox.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>

namespace {

struct Page {
    QRect paper; // the white page in the preview's image
    QRect ink;   // what is drawn on it
};

// The page and its drawing in a grab of the preview showing one page: the paper is the white
// area on the grey background, the ink whatever is not white inside it.
Page readPage(const QImage& image)
{
    Page page;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                page.paper |= QRect(x, y, 1, 1);
    const QRect inside = page.paper.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                page.ink |= QRect(x, y, 1, 1);
    return page;
}

QAction* previewAction(QWidget* dialog, const char* text)
{
    const QString wanted = QCoreApplication::translate("QPrintPreviewDialog", text);
    for (QAction* action : dialog->findChildren<QAction*>())
        if (action->text() == wanted)
            return action;
    return nullptr;
}

} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void thePreviewShowsWholePagesInBothOrientations()
    {
        F_MainServices services;
        services.messages = std::make_unique<dialogs::ScriptedMessageBox>();
        F_Main w(std::move(services));
        // Ten fields of ten bytes: the drawing reaches the ruler's last column, byte 100.
        for (int r = 1; r <= 10; ++r) {
            w.fieldGrid().setCellText(r, doc::ColName, QStringLiteral("項目%1").arg(r));
            w.fieldGrid().setCellText(r, doc::ColSize, QStringLiteral("10"));
        }
        Page landscape, portrait;
        QMarginsF margins;
        bool pageSetupShown = true;
        QPageLayout::Orientation turned = QPageLayout::Landscape;
        ModalAnswer answer([&](QWidget* dialog) {
            auto* preview = dialog->findChild<QPrintPreviewWidget*>();
            QVERIFY(preview);
            preview->setViewMode(QPrintPreviewWidget::SinglePageView);
            preview->setZoomMode(QPrintPreviewWidget::FitInView);
            QTest::qWait(50);
            landscape = readPage(preview->grab().toImage());
            QAction* portraitButton = previewAction(dialog, "Portrait");
            QVERIFY(portraitButton);
            portraitButton->trigger(); // the preview's 縦 button
            QTest::qWait(50);
            portrait = readPage(preview->grab().toImage());
            QPrinter* printer = static_cast<QPrintPreviewDialog*>(dialog)->printer();
            turned = printer->pageLayout().orientation();
            portraitButton->setChecked(false);
            previewAction(dialog, "Landscape")->trigger();
            margins = printer->pageLayout().margins(QPageLayout::Millimeter);
            if (QAction* pageSetup = previewAction(dialog, "Page setup"))
                pageSetupShown = pageSetup->isVisible();
            static_cast<QDialog*>(dialog)->reject();
        });
        w.Menu_File_Preview->trigger();
        QVERIFY2(answer.answered(), answer.problem());

        QVERIFY(landscape.paper.width() > landscape.paper.height());
        QCOMPARE(turned, QPageLayout::Portrait);
        QVERIFY(portrait.paper.height() > portrait.paper.width());
        for (const Page& page : {landscape, portrait}) {
            // The whole drawing is on the page, clear of its edges; cut on a portrait page, it
            // ran into the right edge.
            const QString where = QStringLiteral("paper %1,%2 %3x%4, ink %5,%6 %7x%8")
                                      .arg(page.paper.x())
                                      .arg(page.paper.y())
                                      .arg(page.paper.width())
                                      .arg(page.paper.height())
                                      .arg(page.ink.x())
                                      .arg(page.ink.y())
                                      .arg(page.ink.width())
                                      .arg(page.ink.height());
            const int edge = page.paper.width() / 50;
            QVERIFY2(page.ink.left() > page.paper.left() + edge, qPrintable(where));
            QVERIFY2(page.ink.right() < page.paper.right() - edge, qPrintable(where));
            // Still the landscape drawing, its left and right margins alike (centred).
            QVERIFY2(page.ink.width() > page.ink.height(), qPrintable(where));
            const int left = page.ink.left() - page.paper.left();
            const int right = page.paper.right() - page.ink.right();
            QVERIFY2(std::abs(left - right) <= edge, qPrintable(where));
        }
        // Shrunk to the narrower paper: about 21 / 29.7 of the landscape drawing's share.
        const double shareLandscape = double(landscape.ink.width()) / landscape.paper.width();
        const double sharePortrait = double(portrait.ink.width()) / portrait.paper.width();
        QVERIFY(std::abs(sharePortrait - shareLandscape) < 0.05);

        // The sheet's own margins, as a page setup shows them: 1 cm, 2.5 cm at the top.
        QVERIFY2(std::abs(margins.left() - 10) < 0.1 && std::abs(margins.right() - 10) < 0.1 &&
                     std::abs(margins.top() - 25) < 0.1 && std::abs(margins.bottom() - 10) < 0.1,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(margins.left())
                                .arg(margins.top())
                                .arg(margins.right())
                                .arg(margins.bottom())));
        // No system printer here: Qt's page setup would only complain on stderr.
        QVERIFY(!pageSetupShown);
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_print_preview.moc"
