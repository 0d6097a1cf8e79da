// The print preview of the layout sheet, opened from the ﾌｧｲﾙ menu: its pages show the whole
// sheet whether the preview is turned to landscape or to portrait (read from the page images it
// shows), its printer carries the sheet's margins, a page setup that cannot work is not offered,
// and of a long layout it paints the pages shown, not the others.
#include "ModalAnswer.h"

#include "F_Main.h"
#include "PreviewPages.h"
#include "PrintPreview.h"
#include "ScriptedMessageBox.h"

#include <QAction>
#include <QPrinter>
#include <QScrollArea>
#include <QTest>

#include <set>

namespace {

struct Page {
    QRect paper;    // the white page in the preview's image
    QRect ink;      // what is drawn on it
    QImage drawing; // the paper's part of the image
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
    page.drawing = image.copy(page.paper);
    return page;
}

// The page in view, in a preview fitted to show one page whole.
Page pageShown(dialogs::PrintPreview& preview)
{
    preview.fitPage();
    QTest::qWait(20);
    return readPage(preview.findChild<QScrollArea*>()->viewport()->grab().toImage());
}

void action(QWidget* dialog, const char* name)
{
    dialog->findChild<QAction*>(QLatin1String(name))->trigger();
}

QString where(const Page& page)
{
    return QStringLiteral("paper %1,%2 %3x%4, ink %5,%6 %7x%8")
        .arg(page.paper.x())
        .arg(page.paper.y())
        .arg(page.paper.width())
        .arg(page.paper.height())
        .arg(page.ink.x())
        .arg(page.ink.y())
        .arg(page.ink.width())
        .arg(page.ink.height());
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
            auto* preview = qobject_cast<dialogs::PrintPreview*>(dialog);
            QVERIFY(preview);
            landscape = pageShown(*preview);
            action(dialog, "Act_Portrait"); // the preview's 縦 button
            portrait = pageShown(*preview);
            turned = preview->printer().pageLayout().orientation();
            action(dialog, "Act_Landscape");
            margins = preview->printer().pageLayout().margins(QPageLayout::Millimeter);
            pageSetupShown =
                dialog->findChild<QAction*>(QStringLiteral("Act_PageSetup"))->isVisible();
            preview->reject();
        });
        w.Menu_File_Preview->trigger();
        QVERIFY2(answer.answered(), answer.problem());

        QVERIFY(landscape.paper.width() > landscape.paper.height());
        QCOMPARE(turned, QPageLayout::Portrait);
        QVERIFY(portrait.paper.height() > portrait.paper.width());
        for (const Page& page : {landscape, portrait}) {
            // The whole drawing is on the page, clear of its edges; cut on a portrait page, it
            // ran into the right edge.
            const QString where = ::where(page);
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

    void aLongLayoutPaintsOnlyThePagesShown()
    {
        F_MainServices services;
        services.messages = std::make_unique<dialogs::ScriptedMessageBox>();
        F_Main w(std::move(services));
        // The longest record, 32,767 bytes: 110 pages, the last with 67 bytes on one line.
        for (int r = 1; r <= doc::FieldRows; ++r) {
            w.fieldGrid().setCellText(r, doc::ColName, QStringLiteral("項目%1").arg(r));
            w.fieldGrid().setCellText(r, doc::ColSize,
                                      QString::number(r < doc::FieldRows ? 65 : 32767 - 65 * 499));
        }
        Page first, last;
        int currentFirst = 0, currentLast = 0;
        std::set<int> painted;
        ModalAnswer answer([&](QWidget* dialog) {
            auto* preview = qobject_cast<dialogs::PrintPreview*>(dialog);
            QVERIFY(preview);
            first = pageShown(*preview);
            currentFirst = preview->currentPage();
            QTest::keyClick(dialog, Qt::Key_End);
            last = pageShown(*preview);
            currentLast = preview->currentPage();
            const auto& order = preview->pages().paintedPages();
            painted = {order.begin(), order.end()};
            preview->reject();
        });
        w.Menu_File_Preview->trigger();
        QVERIFY2(answer.answered(), answer.problem());

        QCOMPARE(currentFirst, 1);
        QCOMPARE(currentLast, 110);
        QCOMPARE(painted, (std::set<int>{0, 109}));
        // Both whole pages of the same frame (the header and three rulers of 100 bytes); page
        // 110 holds the end of the record's last field on its first line and nothing more,
        // page 1 five fields with their names and sizes.
        const QString both = where(first) + QStringLiteral(" / ") + where(last);
        QVERIFY2(first.paper.width() > first.paper.height(), qPrintable(both));
        QVERIFY2(first.paper.size() == last.paper.size(), qPrintable(both));
        QVERIFY2(std::abs(first.ink.width() - last.ink.width()) <= 2, qPrintable(both));
        int differ = 0;
        for (int y = 0; y < first.drawing.height(); ++y)
            for (int x = 0; x < first.drawing.width(); ++x)
                differ += first.drawing.pixel(x, y) != last.drawing.pixel(x, y);
        QVERIFY2(differ > first.drawing.width() * first.drawing.height() / 200, qPrintable(both));
    }
};

QTEST_MAIN(TestPrintPreview)
#include "tst_print_preview.moc"
